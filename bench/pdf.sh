#!/usr/bin/env bash
# Benchmarks vellumix's drawn documents (PDF and PostScript) against the
# tools that turn source text into the same kind of document, on the same
# input, and prints a table of wall time, throughput, peak resident memory
# and output size, then the targets with whether each is met. See
# bench/README.md.
#
#   bench/pdf.sh            files of 1 MB and 10 MB, a 50 MB file for the
#                           memory check, median of 3 runs
#   bench/pdf.sh --quick    0.2 MB and 0.5 MB, one run each, no memory
#                           check: checks that it all works
#
# Options (after --quick, to override it):
#   --sizes "A B"  sizes in MB of the two inputs, one file each   ("1 10")
#   --big MB       size of the file for the memory check; 0: none    (50)
#   --runs N       runs per figure; the median is shown                (3)
#   --work DIR     where the build, tools, inputs and outputs go (build-bench/)
#   --binary FILE  use this vellumix instead of building the release binary
#
# The peers (enscript, a2ps and ps2pdf from Ghostscript, paps) are timed when
# they are installed; one that is missing is left out of the table with a
# line that says so, and a target measured against it says it was not.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sizes="1 10" big_mb=50 runs=3
work=$root/build-bench binary=""

while [ $# -gt 0 ]; do
  case $1 in
    --quick) sizes="0.2 0.5" big_mb=0 runs=1 ;;
    --sizes) sizes=$2; shift ;;
    --big) big_mb=$2; shift ;;
    --runs) runs=$2; shift ;;
    --work) work=$2; shift ;;
    --binary) binary=$2; shift ;;
    *) echo "usage: $0 [--quick] [--sizes \"A B\"] [--big MB] [--runs N] [--work DIR]" \
            "[--binary FILE]" >&2; exit 2 ;;
  esac
  shift
done
mkdir -p "$work"
work=$(cd "$work" && pwd)
# Every tool draws on A4, whatever the machine's default.
export PAPERSIZE=a4

. "$root/bench/common.sh"
input() { echo "$data/file-$1MB.c"; }
for mb in $sizes; do made "file-${mb}MB.c" file "$mb"; done
[ "$big_mb" != 0 ] && made "file-${big_mb}MB.c" file "$big_mb"

# --- the commands -----------------------------------------------------------
# Each command is a key, the name shown in the table and the document it
# writes. vellumix writes its printer itself; paps writes to standard
# output, which measure opens on the document; a pipeline is timed as a
# whole through sh -c. Its peak RSS is that of its largest process: wait4
# reports the largest of the shell and the children it waited for.
declare -A shown absent
# vellumix_pdf is the run as users meet it: the file's syntax highlighted
# (the input is C) and a footer with the run's page count, which reads the
# file once more; vellumix_plain draws the same pages without either, and
# vellumix_syntax with the syntax alone. The peers draw plain pages (none
# is asked to highlight), so they are held against vellumix's plain ones.
keys=(vellumix_pdf vellumix_plain vellumix_syntax vellumix_ps vellumix_psplain vellumix_raw)
shown[vellumix_pdf]="vellumix --format=pdf"
shown[vellumix_plain]="vellumix --format=pdf --highlight=none --footer=none"
shown[vellumix_syntax]="vellumix --format=pdf --footer=none"
shown[vellumix_psplain]="vellumix --format=ps --highlight=none --footer=none"
shown[vellumix_ps]="vellumix --format=ps"
shown[vellumix_raw]="vellumix --format=raw"
missing=()
peer() {  # peer KEY NAME PROGRAM...: KEY is timed if every PROGRAM is installed
  local key=$1 name=$2 program
  shift 2
  for program in "$@"; do
    if ! command -v "$program" >/dev/null; then
      missing+=("${name//\\/}: $program is not installed, left out of the table.")
      absent[$key]=$program
      return
    fi
  done
  keys+=("$key")
  shown[$key]=$name
}
# enscript is timed twice: its PostScript alone, and the PDF that ps2pdf
# makes of it through a file, as it is used to make one.
peer enscript_ps 'enscript -p FILE' enscript
peer enscript 'enscript -p FILE && ps2pdf FILE' enscript ps2pdf
peer a2ps 'a2ps \| ps2pdf' a2ps ps2pdf
peer paps 'paps' paps

document() {  # document KEY: the file KEY writes
  case $1 in
    *_ps | *_psplain | paps) echo "$out/$1.ps" ;;
    *_raw) echo "$out/$1.txt" ;;
    *) echo "$out/$1.pdf" ;;
  esac
}

# run KEY FILE DOC: times KEY once on FILE, writing DOC, and prints
# measure's line.
run() {
  case $1 in
    vellumix_plain) "$measure" -- "$binary" --format=pdf --highlight=none --footer=none \
                      "--printer=$3" "$2" ;;
    vellumix_syntax) "$measure" -- "$binary" --format=pdf --footer=none "--printer=$3" "$2" ;;
    vellumix_psplain) "$measure" -- "$binary" --format=ps --highlight=none --footer=none \
                        "--printer=$3" "$2" ;;
    vellumix_*) "$measure" -- "$binary" "--format=${1#vellumix_}" "--printer=$3" "$2" ;;
    enscript_ps) "$measure" -- enscript -q -M A4 -p "$3" "$2" ;;
    enscript) "$measure" -- sh -c 'enscript -q -M A4 -p "$1.ps" "$0" && ps2pdf "$1.ps" "$1"' "$2" "$3"
              rm -f "$3.ps" ;;
    a2ps) "$measure" -- sh -c 'a2ps -q -M A4 -o - "$0" | ps2pdf - "$1"' "$2" "$3" ;;
    paps) "$measure" -o "$3" -- paps --paper=a4 "$2" ;;
  esac
}

# pages FILE: the sheets in a document (form feeds in a raw listing).
pages() {
  case $1 in
    *.pdf) if command -v pdfinfo >/dev/null; then
             pdfinfo "$1" | awk '$1 == "Pages:" { print $2 }'
           else echo "?"; fi ;;
    *.ps) grep -ac '^%%Page: ' "$1" || true ;;
    *) tr -cd '\f' <"$1" | wc -c ;;
  esac
}

# --- timing -----------------------------------------------------------------
# median LOG COLUMN: the median of one column of measure's lines.
median() { sort -g -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

out=$work/out-pdf
log=$out/log
results=$out/results
mkdir -p "$out"
: >"$results"

# row TAG KEY FILE: times KEY on FILE $runs times and records
# "TAG:KEY seconds KiB bytes pages". The document is removed and synced
# before each run, so no run pays for the write-back of the one before.
row() {
  local tag=$1 key=$2 file=$3 doc
  doc=$(document "$key")
  : >"$log"
  for ((i = 0; i < runs; i++)); do
    rm -f "$doc"; sync
    run "$key" "$file" "$doc" >>"$log"
    if [ "$(tail -1 "$log" | awk '{ print $3 }')" != 0 ] || [ ! -s "$doc" ]; then
      say "failed: ${shown[$key]//\\/} on $file"; exit 1
    fi
  done
  echo "$tag:$key $(median "$log" 1) $(median "$log" 2) $(wc -c <"$doc") $(pages "$doc")" >>"$results"
  rm -f "$doc"
}
# figure KEY COLUMN: a recorded figure (2 seconds, 3 KiB, 4 bytes, 5 pages).
figure() { awk -v k="$1" -v c="$2" '$1 == k { print $c; exit }' "$results"; }

for mb in $sizes; do
  cat "$(input "$mb")" >/dev/null  # into the page cache before the first run
  for key in "${keys[@]}"; do
    say "timing ${shown[$key]//\\/} on $mb MB ..."
    row "$mb" "$key" "$(input "$mb")"
  done
done
if [ "$big_mb" != 0 ]; then
  say "timing the memory check ..."
  cat "$(input "$big_mb")" >/dev/null
  row big vellumix_pdf "$(input "$big_mb")"
  row big vellumix_plain "$(input "$big_mb")"
fi

# --- the tables -------------------------------------------------------------
# The ratios compare the largest input; with one size it is both. The
# memory check holds the big file against the smallest.
set -- $sizes
small=$1 large=${2:-$1}
echo "Input: one file of C source for each size (make_corpus), A4 paper. Median of $runs run(s)."
[ ${#missing[@]} -gt 0 ] && echo
for line in "${missing[@]+"${missing[@]}"}"; do echo "- $line"; done
echo
echo "| Input | Command | Wall time (s) | MB/s | Peak RSS (KiB) | Pages | Output (KB) |"
echo "|---|---|---:|---:|---:|---:|---:|"
for mb in $sizes; do
  for key in "${keys[@]}"; do
    awk -v k="$mb:$key" -v mb="$mb" -v name="${shown[$key]}" '$1 == k {
      printf "| %s MB | %s | %.3f | %.2f | %d | %s | %.0f |\n", mb, name, $2, mb / $2, $3, $5, $4 / 1e3
    }' "$results"
  done
done

if [ "$big_mb" != 0 ]; then
  echo
  echo "| Memory check | Wall time (s) | MB/s | Peak RSS (KiB) |"
  echo "|---|---:|---:|---:|"
  for key in vellumix_pdf vellumix_plain; do
    for tag in "$small" big; do
      mb=$tag
      [ "$tag" = big ] && mb=$big_mb
      awk -v k="$tag:$key" -v mb="$mb" -v name="${shown[$key]}" '$1 == k {
        printf "| %s, %s MB file | %.3f | %.2f | %d |\n", name, mb, $2, mb / $2, $3 }' "$results"
    done
  done
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# speed KEY PEER GOAL LABEL: the target row of KEY's throughput against
# PEER's on the large input (the ratio of their times), or why it is not
# measured.
speed() {
  if [ -n "${absent[$2]:-}" ]; then
    target "$4, $large MB" "$3" "-" "not measured (${absent[$2]} is not installed)"
  else
    target "$4, $large MB" "$3" "$(ratio "$(figure "$large:$2" 2)" "$(figure "$large:$1" 2)")"
  fi
}
echo
echo "| Target | Goal | Measured | Result |"
echo "|---|---|---:|---|"
speed vellumix_plain enscript ">= 10" "Plain PDF MB/s / enscript -p FILE && ps2pdf FILE MB/s"
speed vellumix_psplain enscript_ps ">= 1.2" "Plain PostScript MB/s / enscript -p FILE MB/s"
if [ "$big_mb" != 0 ]; then
  kib=$(figure big:vellumix_plain 3)
  target "Peak RSS of the plain PDF, $big_mb MB file (MiB)" "< 12" \
    "$(awk -v k="$kib" 'BEGIN { printf "%.2f", k / 1024 }')"
  kib=$(figure big:vellumix_pdf 3)
  target "Peak RSS of the PDF (syntax and footer), $big_mb MB file (MiB)" "-" \
    "$(awk -v k="$kib" 'BEGIN { printf "%.2f", k / 1024 }')" "-"
  target "Peak RSS of the PDF (syntax and footer), $big_mb MB file against $small MB file" \
    "within 10%" "$(awk -v a="$kib" -v b="$(figure "$small:vellumix_pdf" 3)" \
       'BEGIN { printf "%+.1f%%", 100 * (a - b) / b }')"
else
  target "Peak RSS of the plain PDF, a big file (MiB)" "< 12" "-" "not measured (--big 0)"
  target "Peak RSS of the PDF (syntax and footer), a big file (MiB)" "-" "-" \
    "not measured (--big 0)"
  target "Peak RSS of the PDF (syntax and footer), a big file against $small MB file" \
    "within 10%" "-" "not measured (--big 0)"
fi
target "Highlighted PDF time / plain PDF time, $large MB" "<= 1.10" \
  "$(ratio "$(figure "$large:vellumix_syntax" 2)" "$(figure "$large:vellumix_plain" 2)")"
target "Highlighted PDF with footer time / plain PDF time, $large MB" "-" \
  "$(ratio "$(figure "$large:vellumix_pdf" 2)" "$(figure "$large:vellumix_plain" 2)")" "-"
target "Plain PDF size / raw listing size, $large MB" "<= 0.5" \
  "$(ratio "$(figure "$large:vellumix_plain" 4)" "$(figure "$large:vellumix_raw" 4)")"
target "PDF size (syntax and footer) / raw listing size, $large MB" "-" \
  "$(ratio "$(figure "$large:vellumix_pdf" 4)" "$(figure "$large:vellumix_raw" 4)")" "-"
target "PostScript size / raw listing size, $large MB" "-" \
  "$(ratio "$(figure "$large:vellumix_ps" 4)" "$(figure "$large:vellumix_raw" 4)")" "-"
