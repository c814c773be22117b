#!/bin/sh
# The Windows program printing through the spooler, under wine: wine's
# winspool shows every queue of the CUPS server named by CUPS_SERVER as a
# Windows printer (driver: wine's PostScript driver), so a private cupsd on
# a loopback port stands in for the print server. Its queues are raw, and
# their device is a small "capture" backend that writes each job's bytes to
# a file:
#   - testq, and office (the default printer, for "printer:");
#   - --format=raw: the job is, byte for byte, the listing that the same
#     command line writes to a file (the "Printed on" stamps aside);
#   - drawn pages (the default on a printer:): wine's driver turns them into
#     DSC PostScript, read back with ghostscript: as many pages as the raw
#     listing has form feeds, and its numbered rows and titles as text,
#     UTF-8 included;
#   - the paper and sides of drawn pages as the driver's PostScript sets
#     them, and the options the spooler does not take, refused before any
#     job;
#   - an unknown printer, a queue that rejects jobs, a run that prints
#     nothing, --no-wait on a stopped queue.
#   - --changes: its bars filled in the margin through the device context,
#     git answered by a stand-in git.exe (the second argument's folder);
#   sh spooler_test.sh path/to/vellumix.exe [folder/of/fake/git.exe]
# Exit status: 0 passed, 1 failed, 77 skipped (not root, or cupsd, lpadmin,
# wine, gs or pdfinfo missing).
#
# Learnt while building it:
# - The queues must be raw: CUPS would otherwise filter the RAW bytes as text.
# - Never let wine write into a pipe: its helper processes (services.exe,
#   winedevice.exe) inherit the standard streams and keep a pipe open until
#   the wineserver ends. Every run here writes to files.
# - The prefix is made before cupsd is up; winspool reads the queues from
#   CUPS at each process start, the default printer too.
# - An unknown name fails OpenPrinter (1801); a rejecting queue lets every
#   call through up to EndDocPrinter / EndDoc, which fail; a stopped queue
#   takes the job and holds it.
# - The server's printcap stays inside its directory, not /etc/printcap.
set -u
export PATH="/usr/sbin:/usr/bin:/sbin:/bin:$PATH"   # cupsd and lpadmin live in sbin

program=$(realpath "${1:?usage: spooler_test.sh PATH/TO/vellumix.exe [FOLDER/OF/FAKE/git.exe]}")
fake_git=${2:-}

skip() { echo "SKIP: $*; the spooler test did not run."; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "it needs root (cupsd runs the capture backend as root)"
for tool in cupsd lpadmin lpstat lp cupsenable cupsdisable cupsreject cupsaccept \
            wine wineserver wineboot gs ps2pdf pdfinfo pdftohtml timeout ss; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vellumix-spooler-XXXXXX")
D=$work/cups
CUPSD_PID=
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko install
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
  if [ -n "$CUPSD_PID" ]; then
    kill "$CUPSD_PID" 2>/dev/null
    wait "$CUPSD_PID" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Set-up failures are not the program's: they end the test at once.
broken() {
  echo "FAIL: test set-up: $*"
  tail -20 "$D/log/error_log" 2>/dev/null
  exit 1
}

# --- The server ------------------------------------------------------------

. "$(dirname "$0")/../private_cupsd.sh"
chmod 755 "$work"
mkdir -p "$D/log" "$work/run"
write_cupsd_files "$D" "$D/log/"

# The prefix first, while no server answers: nothing of the printers is
# put into it by hand, winspool finds the queues by itself later.
export CUPS_SERVER=127.0.0.1:28931
wineboot --init </dev/null >/dev/null 2>&1
wineserver -w </dev/null >/dev/null 2>&1
[ -d "$WINEPREFIX/drive_c" ] || broken "wineboot made no prefix in $WINEPREFIX"

start_cupsd_in_range "$D" 28931 28960 "PreserveJobHistory Yes" ||
  broken "cupsd did not start on any port from 28931 to 28960"
for queue in testq office; do
  lpadmin -p "$queue" -E -v "capture:$D/out.$queue" -m raw 2>/dev/null ||
    broken "lpadmin could not add $queue"
done
lpadmin -d office || broken "lpadmin could not make office the default"
# One persistent wineserver for all the runs, its streams away from ours.
wineserver -p </dev/null >/dev/null 2>&1

# --- Helpers -------------------------------------------------------------------

# Runs the program in $work/run with arguments $@; leaves its status in
# $status and its output in $work/stdout, $work/stderr (line ends as Unix).
run() {
  (cd "$work/run" && timeout 40 wine "$program" "$@" </dev/null >"$work/stdout.raw" 2>"$work/stderr.raw")
  status=$?
  tr -d '\r' <"$work/stdout.raw" >"$work/stdout"
  tr -d '\r' <"$work/stderr.raw" >"$work/stderr"
}

jobs_ever() { lpstat -W all -o 2>/dev/null | wc -l; }
captured() { echo "$D/out.$1"; }

# Waits until the server has had more than $1 jobs (at most 5 s: the
# spooler hands a job to CUPS before the program ends), none of them is
# left to print (at most 20 s) and a queue has captured a document.
await_delivery() {
  for i in $(seq 200); do
    if [ "$(jobs_ever)" -gt "$1" ]; then
      [ -z "$(lpstat -o 2>/dev/null)" ] && ls "$D"/out.* >/dev/null 2>&1 && return 0
    elif [ "$i" -gt 50 ]; then
      problem "the server got no job"
      return 1
    fi
    sleep 0.1
  done
  problem "no queue captured a document within 20 s; on the server: $(lpstat -o)"
  return 1
}

# The stamps change from run to run; the rest must match exactly.
without_stamps() {
  sed -E 's#^Printed on [0-9]{2}/[0-9]{2}/[0-9]{2} at [0-9]{2}:[0-9]{2}:[0-9]{2}#Printed on MM/DD/YY at HH:MM:SS#' "$1"
}

passed=0 failed=0 problems=
problem() { problems="$problems
    $*"; }
verdict() {  # $1 name of the case; the problems found since the last verdict
  if [ -z "$problems" ]; then
    printf 'PASS: %s\n' "$1"
    passed=$((passed + 1))
  else
    printf 'FAIL: %s:%s\n' "$1" "$problems"
    failed=$((failed + 1))
  fi
  problems=
}
# The program's status and the end of its stderr, the banner left out.
program_output() {
  problem "status $status; stderr ends:"
  problems="$problems
$(sed '/^VELLUMIX (v/,/^$/d' "$work/stderr" | tail -4 | sed 's/^/      /')"
}

# Prints to queue $1 with the program's arguments $2...: one job, delivered
# to that queue only, with status 0. The captured document is then in
# $work/job.
print_job() {
  queue=$1
  shift
  rm -f "$D"/out.*
  before=$(jobs_ever)
  run "$@"
  if [ $status -ne 0 ]; then program_output; return 1; fi
  await_delivery "$before" || return 1
  [ "$(jobs_ever)" -eq $((before + 1)) ] || problem "$(($(jobs_ever) - before)) jobs, not one"
  for other in "$D"/out.*; do
    [ "$other" = "$(captured "$queue")" ] || problem "a document went to ${other##*/out.}"
  done
  [ -e "$(captured "$queue")" ] || return 1
  cp "$(captured "$queue")" "$work/job"
}

# The listing that the same arguments write to a file, in $work/file.lst.
file_listing() {
  rm -f "$work/run/file.lst"
  run --printer=file.lst "$@"
  [ $status -eq 0 ] || { problem "the listing to a file ended with status $status"; return 1; }
  cp "$work/run/file.lst" "$work/file.lst"
}

# True when document $1 is the listing in $work/file.lst, the stamps aside;
# else tells where they differ.
same_as_file_listing() {
  without_stamps "$1" >"$work/job.masked"
  without_stamps "$work/file.lst" >"$work/file.masked"
  cmp -s "$work/job.masked" "$work/file.masked" && return 0
  problem "the job ($(wc -c <"$1") bytes) differs from the file listing ($(wc -c <"$work/file.lst") bytes): $(cmp "$work/job.masked" "$work/file.masked" 2>&1)"
  problem "first differing lines (< job, > file): $(diff "$work/job.masked" "$work/file.masked" | head -6 | cat -v)"
  return 1
}

# --- Input files ---------------------------------------------------------------

cat >"$work/run/A.C" <<'EOF'
#include <stdio.h>

int main(void)
{
    printf("hello, world\n");
    return 0;
}
EOF
i=1
while [ $i -le 150 ]; do
  if [ $((i % 25)) -eq 0 ]; then
    echo "static const char *long_row_$i = \"a row far wider than eighty columns, which the narrow listing has to wrap\";"
  else
    echo "int value_$i = $i * 7; /* row $i */"
  fi
  i=$((i + 1))
done >"$work/run/B.C"
printf '%s\n' 'const char *cafe = "café";' 'const char *street = "Straße";' \
  'const char *greek = "λ → ∞";' >"$work/run/U.C"

# --- The fixture on its own: a raw job through lp arrives untouched ----------

printf 'line 1\r\nline 2\r\n\f' >"$work/probe"
lp -d testq -o raw "$work/probe" >/dev/null 2>&1 || broken "lp could not print to testq"
await_delivery 0 || broken "testq captured nothing from lp:$problems"
cmp -s "$work/probe" "$(captured testq)" || broken "testq changed the bytes that lp sent"
rm -f "$D"/out.*

# --- 1. Raw bytes through the spooler -----------------------------------------

# printer, queue that should receive the job, arguments
while read -r printer queue args; do
  # shellcheck disable=SC2086 # $args is a list of arguments
  if file_listing $args && print_job "$queue" --printer="$printer" --format=raw $args; then
    same_as_file_listing "$work/job"
  fi
  verdict "raw to $printer $args"
done <<'EOF'
printer:testq testq A.C B.C U.C
printer:testq testq -w132 A.C B.C U.C
printer: office A.C B.C
EOF

# --- 2. Drawn pages -------------------------------------------------------------

# The text of the PostScript in $work/job, in $work/job.txt: ghostscript
# makes a PDF of it first, turning sheets that lie across upright (txtwrite
# reads the PostScript's own coordinates, where their rows run down the
# sheet).
drawn_text() {
  ps2pdf "$work/job" "$work/job.pdf" </dev/null >"$work/gs.out" 2>&1 &&
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile="$work/job.txt" "$work/job.pdf" \
      </dev/null >>"$work/gs.out" 2>&1 && return 0
  problem "ghostscript cannot read the job: $(head -3 "$work/gs.out")"
  return 1
}

# Without white space: drawn rows space their cells wider than the font's
# letters, which text extraction turns into gaps of its own choosing; a long
# line folds onto the next row, with a mark in the margin.
bare() { tr -d ' \t\r\n\f' | sed 's/↵//g'; }

# Checks the PostScript in $work/job against the raw listing of the same
# arguments in $work/file.lst: the page count, then every numbered row and
# every title as text.
check_drawn() {
  head -c 15 "$work/job" | grep -q '^%!PS-Adobe-3.0' ||
    problem "the job does not start with %!PS-Adobe-3.0 but with: $(head -c 40 "$work/job" | cat -v)"
  want=$(tr -cd '\f' <"$work/file.lst" | wc -c)
  got=$(grep -a '^%%Pages: [0-9]' "$work/job" | tail -1)
  [ "$got" = "%%Pages: $want" ] || problem "the job says \"$got\", the raw listing has $want pages"
  drawn_text || return
  sheets=$(pdfinfo "$work/job.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  [ "$sheets" = "$want" ] || problem "ghostscript finds ${sheets:-no} pages in it, the raw listing has $want"
  bare <"$work/job.txt" >"$work/job.bare"
  tr -d '\r' <"$work/file.lst" | grep -a -E '^[0-9]{4}: |^Printout of "' >"$work/rows"
  [ -s "$work/rows" ] || { problem "the raw listing has no numbered rows"; return; }
  missing=0 first=
  while IFS= read -r row; do
    printf '%s' "$row" | bare >"$work/row.bare"
    grep -qF -f "$work/row.bare" "$work/job.bare" && continue
    missing=$((missing + 1))
    [ -n "$first" ] || first=$row
  done <"$work/rows"
  [ $missing -eq 0 ] ||
    problem "$missing of $(wc -l <"$work/rows") rows are not in the pages' text, the first: \"$first\"; the text begins:
$(head -8 "$work/job.txt" | tr -s ' ' | tr -d '\r' | sed 's/^/      /')"
}

# printer, the option that draws ("-": none, the default), arguments
while read -r printer draw args; do
  [ "$draw" = - ] && draw=
  # shellcheck disable=SC2086
  if file_listing $args && print_job testq --printer="$printer" $draw $args; then
    check_drawn
  fi
  verdict "drawn to $printer $draw $args"
done <<'EOF'
printer:testq - A.C B.C
printer:testq - -w132 A.C B.C
printer:testq - U.C
printer:testq --format=ps A.C
printer:testq --format=pdf -w132 A.C
EOF
# The characters themselves, not only what the raw listing holds.
if file_listing U.C && print_job testq --printer=printer:testq U.C && drawn_text; then
  bare <"$work/job.txt" >"$work/job.bare"
  for text in 'café' 'Straße' 'λ→∞'; do
    grep -qF "$text" "$work/job.bare" || problem "\"$text\" is not in the pages' text"
  done
fi
verdict "drawn UTF-8 comes back as its characters"

# The syntax through the device context: keywords in a bold font, and with
# --color in a colour of their own; the footer under the rows.
if print_job testq --printer=printer:testq --color A.C && drawn_text; then
  pdftohtml -xml -i -stdout "$work/job.pdf" >"$work/job.xml" 2>/dev/null ||
    problem "pdftohtml cannot read the job"
  grep -aqE '<text [^>]*><b>(int|return)' "$work/job.xml" ||
    problem "no keyword is drawn bold: $(grep -a 'int' "$work/job.xml" | head -2)"
  grep -aqE 'color="#0000[89][0-9a-f]"' "$work/job.xml" ||
    problem "no text is drawn in the keywords' dark blue: $(grep -a fontspec "$work/job.xml" | head -4)"
  grep -aq 'page 1 of 1' "$work/job.txt" || problem "the footer's \"page 1 of 1\" is not in the text"
fi
verdict "drawn syntax in bold and colour, and the footer"

# Change bars through the device context: filled rectangles in the bars'
# gray, left of everything the same file draws without --changes. The
# job's first page is rendered in gray and its pixels read as numbers.
# Prints the leftmost column of $1.pgm with a pixel darker than 200, then
# how many pixels left of column $2 are that dark and how many of them are
# the bars' gray (80 to 125).
left_ink() {
  gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r150 -dFirstPage=1 -dLastPage=1 \
    -sOutputFile="$1.pgm" "$1.pdf" </dev/null >/dev/null 2>&1 || return 1
  # P5, comments, the size, the largest value: then the pixels.
  lines=$((3 + $(head -4 "$1.pgm" | grep -ac '^#')))
  width=$(head -"$lines" "$1.pgm" | grep -a -v '^#' | sed -n 2p | cut -d' ' -f1)
  header=$(head -"$lines" "$1.pgm" | wc -c)
  tail -c +$((header + 1)) "$1.pgm" | od -An -v -tu1 -w"$width" |
    awk -v limit="$2" '{ for (i = 1; i <= NF; i++) if ($i < 200) {
                           if (left == "" || i - 1 < left) left = i - 1
                           if (i - 1 < limit) { dark++; if ($i >= 80 && $i <= 125) gray++ } } }
                       END { print (left == "" ? -1 : left), dark + 0, gray + 0 }'
}
if [ -z "$fake_git" ]; then
  problem "no stand-in git.exe was given"
elif print_job testq --printer=printer:testq A.C && ps2pdf "$work/job" "$work/plain.pdf" &&
     set -- $(left_ink "$work/plain" 0) && plain_left=$1 && [ "$plain_left" -gt 0 ]; then
  export WINEPATH; WINEPATH=$(winepath -w "$fake_git" 2>/dev/null)
  if print_job testq --printer=printer:testq --changes A.C; then
    grep -q 'changes' "$work/stderr" && program_output
    ps2pdf "$work/job" "$work/bars.pdf" && set -- $(left_ink "$work/bars" $((plain_left - 1)))
    # Two rows' bars at 150 dpi: a few pixels wide, a row's pitch each high.
    [ "${2:-0}" -ge 20 ] || problem "no bar left of the text (leftmost ink at ${1:-?}, without --changes at $plain_left)"
    [ "${3:-0}" -ge $((${2:-0} / 2)) ] && [ "${3:-0}" -gt 0 ] ||
      problem "of ${2:-0} pixels left of the text, ${3:-0} are the bars' gray"
  fi
  unset WINEPATH
else
  problem "the page without --changes cannot be read"
fi
verdict "--changes bars filled in the margin through the spooler"

# --- 3. The driver's settings ----------------------------------------------------

# --paper and --option=sides go into the job's DEVMODE, and wine's driver
# writes them into the PostScript as setpagedevice features. Its papers
# have no ISO B5 or tabloid (it prints those on A4), so they are left out.
# paper or option, what the PostScript must set
while read -r setting feature; do
  if print_job testq --printer=printer:testq "$setting" A.C; then
    grep -aqF -- "$feature" "$work/job" ||
      problem "the job does not set \"$feature\"; it sets: $(grep -a 'setpagedevice' "$work/job" | head -4 | tr '\n' ' ')"
  fi
  verdict "drawn with $setting: $feature"
done <<'EOF'
--paper=a3 <</PageSize[842 1191]
--paper=a5 <</PageSize[420 595]
--paper=letter <</PageSize[612 792]
--paper=executive <</PageSize[522 756]
--option=sides=one-sided <</Duplex false>>
--option=sides=two-sided-long-edge <</Duplex true/Tumble false>>
--option=sides=two-sided-short-edge <</Duplex true/Tumble true>>
EOF

# Options the spooler does not take are refused before any job: status 1
# and the one line. arguments|the line
while IFS='|' read -r args line; do
  rm -f "$D"/out.*
  before=$(jobs_ever)
  # shellcheck disable=SC2086
  run --quiet --printer=printer:testq $args A.C
  [ $status -eq 1 ] || problem "status $status, not 1"
  grep -qxF -- "$line" "$work/stderr" || { problem "no line \"$line\""; program_output; }
  [ "$(jobs_ever)" -eq "$before" ] || problem "the server has a job from it: $(lpstat -W all -o | tail -1)"
  ls "$D"/out.* >/dev/null 2>&1 && problem "a queue captured a document"
  verdict "refused: $args"
done <<'EOF'
--option=frobnicate=yes|vellumix: printer "printer:testq" does not support the option "frobnicate" (a Windows printer takes copies, sides)
--option=sides=both|vellumix: printer "printer:testq" does not support sides=both (supported: one-sided, two-sided-long-edge, two-sided-short-edge)
--option=copies=0|vellumix: printer "printer:testq" does not support copies=0 (supported: 1-9999)
--format=raw --option=copies=2|vellumix: cannot print on printer "printer:testq": job options need drawn pages there; raw bytes go as they are
EOF

# --- 4. Failures ----------------------------------------------------------------

# A line of stderr naming printer $1 and giving a reason after the name.
names_with_reason() {
  awk -v name="$1" 'i = index($0, name) {
      if (substr($0, i + length(name)) ~ /[[:alpha:]][[:alpha:]][[:alpha:]]/) found = 1
    } END { exit !found }' "$work/stderr"
}

# printer, expected fatal message, what is done to testq first, arguments
while IFS='|' read -r printer fatal setup args; do
  [ -z "$setup" ] || $setup testq
  rm -f "$D"/out.*
  before=$(jobs_ever)
  # shellcheck disable=SC2086
  run --printer="$printer" $args A.C
  if [ $status -ne 1 ] || ! grep -qF -- "$fatal" "$work/stderr" || ! names_with_reason "$printer"; then
    problem "wanted status 1, \"$fatal\" and a line naming $printer with the reason"
    program_output
  fi
  [ "$(jobs_ever)" -eq "$before" ] || problem "the server has a job from it: $(lpstat -W all -o | tail -1)"
  ls "$D"/out.* >/dev/null 2>&1 && problem "a queue captured a document"
  [ -z "$setup" ] || cupsaccept testq
  verdict "$printer${setup:+ ($setup)} ${args:-drawn}: status 1 and the reason"
done <<'EOF'
printer:nosuch|Fatal Error:  Unable to open printer device!||--format=raw
printer:nosuch|Fatal Error:  Unable to open printer device!||
printer:testq|Fatal Error:|cupsreject|--format=raw
printer:testq|Fatal Error:|cupsreject|
EOF

# A run that prints nothing sends no job.
for format in raw ps; do
  rm -f "$D"/out.*
  before=$(jobs_ever)
  run --printer=printer:testq --format=$format MISSING.C
  [ $status -eq 2 ] || problem "status $status, not 2"
  grep -qF 'Cannot open "MISSING.C"' "$work/stderr" || { problem "no message for MISSING.C"; program_output; }
  [ "$(jobs_ever)" -eq "$before" ] || problem "the server has a job from it: $(lpstat -W all -o | tail -1)"
  [ -z "$(lpstat -o)" ] || problem "lpstat -o shows: $(lpstat -o)"
  ls "$D"/out.* >/dev/null 2>&1 && problem "a queue captured a document"
  verdict "only a missing file, --format=$format: no job"
done

# --- 5. --no-wait ----------------------------------------------------------------

# On a stopped queue the job waits on the server; --no-wait ends the run all
# the same, and the job prints once the queue starts.
if file_listing A.C; then
  cupsdisable testq
  rm -f "$D"/out.*
  before=$(jobs_ever)
  run --printer=printer:testq --format=raw --no-wait A.C
  if [ $status -ne 0 ]; then
    program_output
  else
    [ -n "$(lpstat -o testq)" ] || problem "no job waits on the stopped queue"
    cupsenable testq
    await_delivery "$before" && same_as_file_listing "$(captured testq)"
  fi
  cupsenable testq
fi
verdict "--no-wait on a stopped queue: the job waits, then prints"
if file_listing -w132 B.C && print_job testq --printer=printer:testq --no-wait -w132 B.C; then
  check_drawn
fi
verdict "--no-wait drawn: the job is delivered"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
