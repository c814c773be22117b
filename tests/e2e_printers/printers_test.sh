#!/bin/bash
# Prints straight to CUPS destinations and IPP printers: the built program
# with --printer=printer:NAME, printer: and ipp://... against servers of the
# test's own, on loopback ports, under a temporary directory:
#  - ippeveprinter, a simulated driverless printer that keeps every document
#    it receives (-k): "pdfp" takes PDF only, "psp" PostScript only,
#    "jpegp" JPEG only (none of the program's formats), and "doomed" is
#    killed in the middle of jobs. Its print command is a small script that
#    holds the job while a "hold" file exists, fails it while an "abort"
#    file exists, and records the job's IPP attributes;
#  - the private message bus and loopback-only avahi that ippeveprinter needs;
#  - a private cupsd with raw queues whose device is a "capture" backend (the
#    bytes of each job land in a file) and an IPP Everywhere queue "ev" on
#    pdfp.
# Documents are read back with pdfinfo and pdftotext (PostScript through
# ghostscript first); jobs, their states and attributes with ipptool.
#
# Usage: printers_test.sh PATH/TO/vellumix PATH/TO/raster_check
# With VERBOSE=1 in the environment every case shows the program's stderr.
# Exit status: 0 every case passed, 1 some failed (or the servers could not
# be set up), 77 skipped (not root, or CUPS, ippeveprinter, the bus, avahi or
# the readers are not installed).
#
# Learnt while building it:
# - ippeveprinter without a print command (-c) simulates printing for 5 to
#   15 s per job; with one, the job ends when the command does.
# - ippeveprinter forgets finished jobs after about a minute; its log has a
#   line "Create-Job successful-ok" (or Print-Job) for every job it made.
# - Without cups-filters the everywhere queue takes application/vnd.cups-pdf
#   but not application/pdf: "lp -d ev file.pdf" is refused, while
#   "lp -o document-format=application/vnd.cups-pdf" passes it through.
# - A job that the printer aborts shows in cupsd as canceled ("Print job
#   canceled at printer.").
# - While a document is still streaming in, cupsd shows its job as
#   pending-held (job-incoming).
# - Commands started in the background by a script ignore SIGINT (unless job
#   control is on); env --default-signal=INT undoes that.
set -uo pipefail
export PATH=/usr/sbin:/usr/bin:/sbin:/bin:$PATH   # cupsd, lpadmin, cupsdisable live in sbin
export LC_ALL=C

PROGRAM=$(realpath "${1:?usage: printers_test.sh PATH/TO/vellumix PATH/TO/raster_check}")
RASTER_CHECK=$(realpath "${2:?usage: printers_test.sh PATH/TO/vellumix PATH/TO/raster_check}")
FIXTURES=$(cd "$(dirname "$0")/../e2e/fixtures" && pwd)

skip() { echo "SKIP: $*; the printing tests did not run."; exit 77; }
[[ $(id -u) -eq 0 ]] || skip "they need root (cupsd runs the test's backend as root)"
for tool in cupsd:cups-daemon lp:cups-client lpstat:cups-client lpadmin:cups-client \
            cupsenable:cups-client cupsdisable:cups-client cupsreject:cups-client \
            cancel:cups-client ippeveprinter:cups-ipp-utils ipptool:cups-ipp-utils \
            dbus-daemon:dbus avahi-daemon:avahi-daemon pdfinfo:poppler-utils \
            pdftotext:poppler-utils gs:ghostscript timeout:coreutils; do
  command -v "${tool%%:*}" >/dev/null || skip "${tool%%:*} is not installed (Debian package ${tool#*:})"
done
env --default-signal=INT true 2>/dev/null || skip "env --default-signal is missing (coreutils 8.31 or later)"
[[ -e /usr/lib/cups/daemon/cups-exec && -x /usr/lib/cups/backend/ipp ]] ||
  skip "the CUPS daemon helpers are not in /usr/lib/cups"

D=$(mktemp -d "${TMPDIR:-/tmp}/vellumix-printers-XXXXXX")
chmod 755 "$D"   # cupsd runs the ipp backend as user lp
W=$D/work        # the program's working directory
T=$D/ipp         # ipptool test files
mkdir -p "$W" "$T" "$D"/{log,run,etc,home/.cups,client}

SERVER_PIDS=()   # every daemon started here, stopped by its pid at the end
declare -A PRINTER_PID PRINTER_URI
BG=              # a program run in the background, if any
cleanup() {
  trap - EXIT INT TERM HUP
  [[ -n $BG ]] && kill -KILL "$BG" 2>/dev/null
  rm -f "$D"/*/ctl/hold   # a held print command ends within 0.1 s
  local pid
  for pid in "${PRINTER_PID[@]}" "${SERVER_PIDS[@]}"; do
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
  done
  for pid in "${PRINTER_PID[@]}" "${SERVER_PIDS[@]}"; do
    [[ -n $pid ]] && wait "$pid" 2>/dev/null
  done
  rm -rf "$D"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

setup_failed() {
  echo "FAIL: the test's servers could not be set up: $*"
  local log
  for log in "$D"/log/*; do
    [[ -s $log ]] && { echo "--- end of $(basename "$log"):"; tail -8 "$log"; }
  done
  exit 1
}

# A loopback port that nothing listens on.
free_port() {
  if command -v python3 >/dev/null &&
     python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null; then
    return
  fi
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# Polls "$@" every 0.1 s until it succeeds or $1 seconds passed.
wait_for() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# --- ipptool requests --------------------------------------------------------

cat > "$T/get-jobs.test" <<'EOF'
{
  NAME "Get-Jobs"
  OPERATION Get-Jobs
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR name requesting-user-name root
  ATTR keyword which-jobs $which
  ATTR keyword requested-attributes job-id,job-state
  STATUS successful-ok
  DISPLAY job-id
  DISPLAY job-state
}
EOF
cat > "$T/get-job.test" <<'EOF'
{
  NAME "Get-Job-Attributes"
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job
  ATTR name requesting-user-name root
  ATTR keyword requested-attributes all
  STATUS successful-ok
}
EOF
cat > "$T/cancel-job.test" <<'EOF'
{
  NAME "Cancel-Job"
  OPERATION Cancel-Job
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job
  ATTR name requesting-user-name root
  STATUS successful-ok
}
EOF
cat > "$T/print-job.test" <<'EOF'
{
  NAME "Print-Job"
  OPERATION Print-Job
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR name requesting-user-name root
  ATTR mimeMediaType document-format $filetype
  GROUP job-attributes-tag
  ATTR integer copies 2
  FILE $filename
  STATUS successful-ok
}
EOF

# "id,state" of the jobs at $1 (a printer, or the CUPS server's "/"), $2 = all,
# completed or not-completed.
jobs_at() { ipptool -c -d which="$2" "$1" "$T/get-jobs.test" 2>/dev/null | tail -n +2; }
max_job_id() { jobs_at "$1" all | awk -F, '$1 > m {m = $1} END {print m + 0}'; }
# The ids of the jobs at $1 with an id above $2.
jobs_after() { jobs_at "$1" all | awk -F, -v m="$2" '$1 > m {print $1}' | sort -n; }
# The value of attribute $3 of job $2 at $1 (values of a set joined by ",").
job_attr() {
  ipptool -t -v -d job="$2" "$1" "$T/get-job.test" 2>/dev/null |
    sed -n "s/^ *$3 ([^)]*) = //p" | tail -n 1
}
no_jobs_pending() { [[ -z $(jobs_at "$1" not-completed) ]]; }

# --- The printers: ippeveprinter and what it needs ----------------------------

cat > "$D/etc/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$D/run/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
</busconfig>
EOF
cat > "$D/etc/avahi.conf" <<EOF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
disable-publishing=yes
publish-addresses=no
publish-hinfo=no
publish-workstation=no
EOF
dbus-daemon --config-file="$D/etc/bus.conf" --nofork >"$D/log/dbus.log" 2>&1 </dev/null &
SERVER_PIDS+=($!)
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$D/run/bus   # avahi and ippeveprinter find the bus here
wait_for 10 test -S "$D/run/bus" || setup_failed "the message bus did not start"
# avahi keeps its pid file in /run/avahi-daemon and will not start beside
# another avahi ("Daemon already running"): in a mount namespace of its own
# it gets an empty /run/avahi-daemon, and the machine's stays untouched.
# ippeveprinter also starts without it (the avahi client waits for a daemon
# on the bus), so a failure here is only reported.
start_avahi() {
  local avahi=(avahi-daemon -f "$D/etc/avahi.conf" --no-drop-root --no-chroot --no-rlimits) pid how
  for how in private plain; do
    if [[ $how == private ]]; then
      command -v unshare >/dev/null && [[ -d /run/avahi-daemon ]] || continue
      unshare --mount --propagation private \
        sh -c 'mount -t tmpfs -o mode=755 tmpfs /run/avahi-daemon && exec "$@"' sh "${avahi[@]}" \
        >"$D/log/avahi.log" 2>&1 </dev/null &
    else
      "${avahi[@]}" >"$D/log/avahi.log" 2>&1 </dev/null &
    fi
    pid=$!
    if wait_for 10 eval 'grep -q "Server startup complete" "$D/log/avahi.log" || ! kill -0 $pid 2>/dev/null' &&
       kill -0 "$pid" 2>/dev/null; then
      SERVER_PIDS+=("$pid")
      return 0
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  echo "note: avahi-daemon did not start ($(tail -n 1 "$D/log/avahi.log")); going on without it"
}
start_avahi

# start_printer NAME FORMAT [CONVERTER [OPTION...]]: a simulated printer
# taking FORMAT only, on a free port; its documents in $D/NAME/spool, its
# controls in $D/NAME/ctl. With a CONVERTER (ippevepcl) its print command
# ends by decoding the document into the printer's own language, so a page
# the printer cannot read fails the job; the OPTIONs go to ippeveprinter.
start_printer() {
  local name=$1 format=$2 dir=$D/$1 port attempt converter=${3:-}
  shift 2
  [[ $# -gt 0 ]] && shift
  local extra=("$@")
  mkdir -p "$dir/spool" "$dir/ctl"
  cat > "$dir/print-command" <<EOF
#!/bin/sh
# Print command of printer $name: \$1 is the document received.
env | grep '^IPP_' | sort > "$dir/ctl/job-\$IPP_JOB_ID.env"
n=0
while [ -e "$dir/ctl/hold" ] && [ \$n -lt 600 ]; do sleep 0.1; n=\$((n + 1)); done
[ -e "$dir/ctl/abort" ] && exit 1
${converter:+exec "$converter" "\$1" >"$dir/ctl/job-\$IPP_JOB_ID.prn"}
exit 0
EOF
  chmod 755 "$dir/print-command"
  for attempt in 1 2 3; do
    port=$(free_port)
    # -n localhost: it answers on 127.0.0.1 under the name "localhost".
    ippeveprinter -p "$port" -n localhost -r off -d "$dir/spool" -k -c "$dir/print-command" \
      -f "$format" "${extra[@]}" "vellumix test $name" >>"$D/log/$name.log" 2>&1 </dev/null &
    PRINTER_PID[$name]=$!
    PRINTER_URI[$name]=ipp://localhost:$port/ipp/print
    wait_for 10 eval 'ipptool -q "${PRINTER_URI[$name]}" get-printer-attributes.test 2>/dev/null' && return 0
    kill "${PRINTER_PID[$name]}" 2>/dev/null
    wait "${PRINTER_PID[$name]}" 2>/dev/null
    PRINTER_PID[$name]=
  done
  setup_failed "printer $name did not start"
}

# Stops printer $1 at once, as a printer dies.
kill_printer() {
  kill -KILL "${PRINTER_PID[$1]}" 2>/dev/null
  wait "${PRINTER_PID[$1]}" 2>/dev/null
  PRINTER_PID[$1]=
}

# The number of jobs printer $1 has made so far.
jobs_made() { grep -cE ' (Create-Job|Print-Job) successful-ok' "$D/log/$1.log"; }
# The documents printer $1 has received so far, oldest first.
documents() { ls -1tr "$D/$1/spool" 2>/dev/null | grep -v '\.prn$'; }

start_printer pdfp application/pdf
start_printer psp application/postscript
start_printer jpegp image/jpeg
start_printer doomed application/pdf
# Strict raster printers, each decoding every page it gets: pwgp takes PWG
# Raster at 300 or 600 dpi in black_1 or sgray_8, on one side or both;
# urfp Apple raster at 600 dpi in W8, one side. Both default to Letter.
start_printer pwgp image/pwg-raster /usr/sbin/ippevepcl -2
start_printer urfp image/urf /usr/sbin/ippevepcl
PWG_URI=${PRINTER_URI[pwgp]}
URF_URI=${PRINTER_URI[urfp]}
PDF_URI=${PRINTER_URI[pdfp]}
PS_URI=${PRINTER_URI[psp]}
JPEG_URI=${PRINTER_URI[jpegp]}

# --- The CUPS server ---------------------------------------------------------

. "$(dirname "$0")/../private_cupsd.sh"
C=$D/cups
write_cupsd_files "$C" "$D/log/cups_"
ln -s /usr/lib/cups/backend/ipp "$C/lib/backend/ipp"
start_cupsd() {
  local attempt
  for attempt in 1 2 3; do
    CUPS_PORT=$(free_port)
    write_cupsd_conf "$C" "$CUPS_PORT"
    export CUPS_SERVER=127.0.0.1:$CUPS_PORT   # every lp, lpstat, lpadmin, and the program, use it
    cupsd -f -c "$C/etc/cupsd.conf" -s "$C/etc/cups-files.conf" >"$D/log/cupsd.out" 2>&1 </dev/null &
    CUPSD_PID=$!
    wait_for 10 eval '[[ $(lpstat -r 2>/dev/null) == "scheduler is running" ]]' && return 0
    kill "$CUPSD_PID" 2>/dev/null
    wait "$CUPSD_PID" 2>/dev/null
  done
  setup_failed "cupsd did not start"
}
start_cupsd
SERVER_PIDS+=("$CUPSD_PID")
CUPS_URI=ipp://127.0.0.1:$CUPS_PORT/

# The client side of every run, the program's and the checking tools': no
# system lpoptions or client.conf, a home of our own, no default from the
# environment.
export HOME=$D/home CUPS_SERVERROOT=$D/client
unset LPDEST PRINTER VELLUMIX_PRINTER PAPERSIZE

{
  lpadmin -p rawq -E -v "capture:$D/rawq.out" -m raw &&
  lpadmin -p rawfail -E -v "capture:$D/no-such-dir/out" -m raw &&
  lpadmin -p rawoff -E -v "capture:$D/rawoff.out" -m raw &&
  lpadmin -p rawrej -E -v "capture:$D/rawrej.out" -m raw &&
  lpadmin -p rawipp -E -v "$PDF_URI" -m raw &&
  lpadmin -d rawq
} 2>"$D/log/lpadmin.err" || setup_failed "lpadmin could not add the raw queues"   # "Raw queues are deprecated"
# A queue whose filter is gone by the time a job comes, as when a filter
# package is removed: its jobs stop (processing-stopped) in the queue.
mkdir -p "$C/lib/filter"
printf '#!/bin/sh\ncat "${6:-/dev/stdin}"\n' > "$C/lib/filter/vanishing"
chmod 755 "$C/lib/filter/vanishing"
cat > "$D/etc/stopping.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "STOPPING.PPD"
*Manufacturer: "vellumix tests"
*Product: "(Stopping)"
*ModelName: "vellumix stopping queue"
*ShortNickName: "vellumix stopping queue"
*NickName: "vellumix stopping queue"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/vnd.cups-raw 0 vanishing"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultPageRegion: Letter
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*DefaultImageableArea: Letter
*ImageableArea Letter/Letter: "18 18 594 774"
*DefaultPaperDimension: Letter
*PaperDimension Letter/Letter: "612 792"
EOF
lpadmin -p stopping -E -v "capture:$D/stopping.out" -P "$D/etc/stopping.ppd" 2>>"$D/log/lpadmin.err" ||
  setup_failed "lpadmin could not add the queue whose filter goes away"
lpadmin -p ev -E -v "$PDF_URI" -m everywhere 2>>"$D/log/lpadmin.err" ||
  setup_failed "lpadmin could not add the everywhere queue on $PDF_URI"
# The same for the raster printers: with no cups-filters installed, such a
# queue passes on only the raster its printer takes.
lpadmin -p evpwg -E -v "$PWG_URI" -m everywhere 2>>"$D/log/lpadmin.err" &&
  lpadmin -p evurf -E -v "$URF_URI" -m everywhere 2>>"$D/log/lpadmin.err" ||
  setup_failed "lpadmin could not add the everywhere queues on the raster printers"
OFF_REASON="toner cartridge missing"
REJ_REASON="closed for maintenance"
cupsdisable -r "$OFF_REASON" rawoff && cupsreject -r "$REJ_REASON" rawrej ||
  setup_failed "could not disable rawoff or make rawrej reject jobs"
printf 'Dest rawq/two copies=2\n' > "$HOME/.cups/lpoptions"   # an instance with its own option
echo "servers up: cupsd at $CUPS_SERVER, printers pdfp $PDF_URI, psp $PS_URI, doomed ${PRINTER_URI[doomed]}"

# --- Files to print ----------------------------------------------------------

cp "$FIXTURES/hello.c" "$W/hello.c"
for i in $(seq 1 120); do printf 'line %d\tcol\n' "$i"; done > "$W/pages.c"   # 3 pages
: > "$W/empty.c"

# --- Checking helpers ----------------------------------------------------------

PASSED=0
FAILED=0
FAILED_NAMES=()
WHY=()
differs() { WHY+=("$*"); }
# Ends a case: PASS, or FAIL with every difference and the program's output.
verdict() {
  if ((${#WHY[@]} == 0)); then
    echo "PASS: $1"
    [[ ${VERBOSE:-} == 1 && -s $D/stderr ]] && grep -v '^VELLUMIX (v\|^Copyright (C)\|^$' "$D/stderr" | sed 's/^/    | /'
    PASSED=$((PASSED + 1))
  else
    echo "FAIL: $1"
    local why
    for why in "${WHY[@]}"; do echo "    - $why"; done
    if [[ -s $D/stderr ]]; then
      echo "    program's stderr:"
      head -n 20 "$D/stderr" | sed 's/^/    | /'
    fi
    FAILED=$((FAILED + 1))
    FAILED_NAMES+=("$1")
  fi
  WHY=()
}

# run [NAME=VALUE...] -- ARGS...: runs the program in $W (for 30 s at most);
# leaves its status in $status, its output in $D/stdout and $D/stderr.
run() {
  local envs=()
  while [[ $1 != -- ]]; do envs+=("$1"); shift; done
  shift
  status=0
  (cd "$W" && exec env "${envs[@]}" timeout -k 5 30 "$PROGRAM" "$@") \
    >"$D/stdout" 2>"$D/stderr" </dev/null || status=$?
  [[ $status -eq 124 || $status -eq 137 ]] && differs "the program did not end within 30 s"
}

# start_bg ARGS...: the program in the background, standard input from
# $D/fifo if it exists. A command put in the background by a script ignores
# SIGINT; env --default-signal gives it back, as a terminal's job has it.
start_bg() {
  local input=/dev/null
  [[ -p $D/fifo ]] && input=$D/fifo
  (cd "$W" && exec env --default-signal=INT,QUIT "$PROGRAM" "$@") >"$D/stdout" 2>"$D/stderr" <"$input" 8>&- &
  BG=$!
}
# end_bg SECONDS: waits for the background run; its status in $status.
end_bg() {
  if ! wait_for "$1" eval '! kill -0 "$BG" 2>/dev/null'; then
    differs "the program was still running $1 s later"
    kill -KILL "$BG" 2>/dev/null
  fi
  status=0
  wait "$BG" 2>/dev/null || status=$?
  BG=
}
bg_alive() { [[ -n $BG ]] && kill -0 "$BG" 2>/dev/null; }

# Opens a pipe held by the test: the program reads its file list from it.
open_pipe() { rm -f "$D/fifo"; mkfifo "$D/fifo"; exec 8<>"$D/fifo"; }
close_pipe() { exec 8>&-; rm -f "$D/fifo"; }

expect_status() { [[ $status -eq $1 ]] || differs "status $status, expected $1"; }

# The stamps change from run to run; the rest must match exactly.
without_stamps() {
  local stamp='[0-9]{2}/[0-9]{2}/[0-9]{2} at [0-9]{2}:[0-9]{2}:[0-9]{2}'
  sed -E "s#^Printed on $stamp\r\$#Printed on MM/DD/YY at HH:MM:SS\r#" "$1"
}

# expect_lines FATAL PREFIX: stderr has the line FATAL and right after it a
# line starting with PREFIX; the latter is left in $NEXT_LINE.
expect_lines() {
  NEXT_LINE=$(awk -v f="$1" 'found {print; exit} $0 == f {found = 1}' "$D/stderr")
  if ! grep -qxF -- "$1" "$D/stderr"; then
    differs "stderr lacks the line: $1"
  elif [[ $NEXT_LINE != "$2"* ]]; then
    differs "the line after \"$1\" is \"$NEXT_LINE\", expected it to begin with: $2"
  fi
}
# The job id $1 appears as a number in $NEXT_LINE.
expect_job_named() {
  [[ $NEXT_LINE =~ (^|[^0-9])$1([^0-9]|$) ]] || differs "\"$NEXT_LINE\" does not name job $1"
}

# The state of the world before a run, to tell which jobs the run made.
mark() {
  CUPS_MARK=$(max_job_id "$CUPS_URI")
  local name
  for name in pdfp psp jpegp pwgp urfp doomed; do
    [[ -n ${PRINTER_PID[$name]} ]] || continue
    declare -g "MADE_$name=$(jobs_made "$name")" "LAST_$name=$(max_job_id "${PRINTER_URI[$name]}")"
    documents "$name" > "$D/$name.before"
  done
}
new_cups_jobs() { jobs_after "$CUPS_URI" "$CUPS_MARK"; }
new_jobs_made() { local v=MADE_$1; echo $(( $(jobs_made "$1") - ${!v} )); }
# The ids of the jobs printer $1 has made since the mark.
new_printer_jobs() { local v=LAST_$1; jobs_after "${PRINTER_URI[$1]}" "${!v}"; }
new_documents() { documents "$1" | grep -vxF -f "$D/$1.before"; }
expect_no_job() {
  local jobs made name
  jobs=$(new_cups_jobs)
  [[ -z $jobs ]] || differs "the CUPS server has new jobs: $(echo $jobs)"
  for name in pdfp psp jpegp pwgp urfp; do
    made=$(new_jobs_made "$name")
    [[ $made -eq 0 ]] || differs "printer $name made $made job(s)"
  done
}

# Waits until neither the server nor printer pdfp has an unfinished job.
settle() {
  rm -f "$D"/pdfp/ctl/hold "$D"/pdfp/ctl/abort "$D"/doomed/ctl/hold
  wait_for 20 no_jobs_pending "$CUPS_URI" ||
    { echo "    (the server still has unfinished jobs, canceling them)"; cancel -a -x 2>/dev/null; }
  wait_for 20 no_jobs_pending "$PDF_URI" || echo "    (printer pdfp still has unfinished jobs)"
}

# check_document FILE KIND PAPER PAGES WANT: the document FILE is KIND (pdf
# or ps), on PAPER (letter, a4 or -), has PAGES pages and shows every row of
# the file WANT (rows with their spaces squeezed).
norm() { tr -d '\r' | sed -E 's/[[:space:]]+/ /g; s/^ //; s/ $//'; }
check_document() {
  local file=$1 kind=$2 paper=$3 pages=$4 want=$5 pdf=$1 size got
  case $kind in
    pdf) [[ $(head -c 5 "$file") == %PDF- ]] || { differs "the document is not a PDF: $(head -c 20 "$file" | tr -c '[:print:]' .)"; return; } ;;
    ps)  [[ $(head -c 4 "$file") == %!PS ]] || { differs "the document is not PostScript: $(head -c 20 "$file" | tr -c '[:print:]' .)"; return; }
         pdf=$D/from-ps.pdf
         gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o "$pdf" "$file" >/dev/null 2>&1 ||
           { differs "ghostscript cannot read the PostScript document"; return; } ;;
  esac
  pdfinfo "$pdf" > "$D/pdfinfo" 2>&1 || { differs "pdfinfo cannot read the document: $(head -n 2 "$D/pdfinfo")"; return; }
  got=$(awk '/^Pages:/ {print $2}' "$D/pdfinfo")
  [[ $got == "$pages" ]] || differs "the document has $got pages, the raw listing $pages sheets"
  size=$(awk '/^Page size:/ {printf "%.0fx%.0f", $3, $5}' "$D/pdfinfo")
  case $paper in
    letter) [[ $size == 612x792 ]] || differs "pages of $size pt, expected Letter (612x792)" ;;
    a4)     [[ $size == 595x842 ]] || differs "pages of $size pt, expected A4 (595x842)" ;;
  esac
  pdftotext -layout "$pdf" - 2>/dev/null | norm | sort -u > "$D/doc.rows"
  grep -aE '^([0-9]{4}: |Printout of )' "$want" | norm | sort -u > "$D/want.rows"
  local missing
  missing=$(comm -23 "$D/want.rows" "$D/doc.rows")
  [[ -z $missing ]] ||
    differs "$(wc -l <<< "$missing") listing rows are not in the document, the first: $(head -n 1 <<< "$missing")"
}

# check_raster FILE KIND PAPER PAGES FILE...: FILE is a raster stream KIND
# (FORMAT/DPI/BITS, /duplex for pages on both sides), every page of it on
# PAPER at DPI, PAGES pages, and its first page shows what the PDF of the
# same files on that paper shows at that resolution.
check_raster() {
  local file=$1 kind=$2 paper=$3 pages=$4 format dpi bits want_size
  shift 4
  IFS=/ read -r format dpi bits _ <<< "$kind"
  "$RASTER_CHECK" "$file" > "$D/raster.txt" ||
    { differs "the raster pages do not read: $(tail -n 1 "$D/raster.txt")"; return; }
  [[ $(head -n 1 "$D/raster.txt") == "$format $pages pages" ]] ||
    differs "the raster stream is \"$(head -n 1 "$D/raster.txt")\", expected $format with $pages pages"
  case $paper in
    letter) want_size=$((dpi * 17 / 2))x$((dpi * 11)) ;;
    a4)     want_size=$((dpi * 2100 / 254))x$((dpi * 2970 / 254)) ;;
  esac
  local line n=0
  while read -r line; do
    n=$((n + 1))
    [[ $line == "page $n: $want_size ${dpi}x$dpi dpi, $bits bits, "* ]] ||
      differs "raster page $n: \"$line\", expected $want_size at $dpi dpi, $bits bits"
    if [[ $kind == */duplex ]]; then
      [[ $line == *", duplex 1, "* ]] || differs "raster page $n is not marked two-sided: $line"
    fi
  done < <(tail -n +2 "$D/raster.txt")
  (cd "$W" && "$PROGRAM" --quiet --printer="$D/same.pdf" --format=pdf --paper="$paper" "$@") </dev/null >/dev/null 2>&1 &&
    pdftoppm -gray -r "$dpi" -f 1 -l 1 -singlefile "$D/same.pdf" "$D/same" ||
    { differs "the PDF of the same files could not be made and rendered"; return; }
  "$RASTER_CHECK" "$file" 1 "$D/same.pgm" > "$D/raster.txt" ||
    differs "raster page 1 and the PDF's page 1 differ: $(tail -n 1 "$D/raster.txt")"
}

# --- The fixture checks itself ---------------------------------------------------
# Every server and every reader is tried with the tools alone, so that a case
# that fails later fails because of the program.

fixture_ok=1
fixture_fail() { echo "FAIL: fixture: $*"; fixture_ok=0; }

(cd "$W" && "$PROGRAM" --quiet --printer="$D/fix.prn" --format=raw hello.c pages.c &&
              "$PROGRAM" --quiet --printer="$D/fix.pdf" --format=pdf hello.c pages.c) </dev/null >/dev/null 2>&1 &&
  [[ -s $D/fix.prn && -s $D/fix.pdf ]] ||
  fixture_fail "the program cannot write the raw listing or a PDF to a file"
FIX_PAGES=$(tr -cd '\f' < "$D/fix.prn" | wc -c)

mark
rm -f "$D/rawq.out"
id=$(lp -d rawq -o raw "$D/fix.prn" 2>&1 | awk '/^request id is/ {print $4}')
if wait_for 15 test -s "$D/rawq.out" && wait_for 15 eval '[[ $(job_attr "$CUPS_URI" "${id##*-}" job-state) == completed ]]'; then
  cmp -s "$D/fix.prn" "$D/rawq.out" || fixture_fail "lp -d rawq: the captured bytes differ from the file sent"
else
  fixture_fail "lp -d rawq: job $id did not complete with its bytes captured"
fi
[[ $(new_cups_jobs) == "${id##*-}" ]] || fixture_fail "Get-Jobs does not show job $id as the one new job"

lp -d rawq/two -o raw "$D/fix.prn" >/dev/null 2>&1
id=$(max_job_id "$CUPS_URI")
[[ $(job_attr "$CUPS_URI" "$id" copies) == 2 ]] || fixture_fail "lp -d rawq/two: job $id has not copies=2"

mark
id=$(lp -d ev -o document-format=application/vnd.cups-pdf -o copies=2 "$D/fix.pdf" 2>&1 | awk '/^request id is/ {print $4}')
if wait_for 30 eval '[[ $(job_attr "$CUPS_URI" "${id##*-}" job-state) == completed ]]' &&
   wait_for 10 eval '[[ -n $(new_documents pdfp) ]]'; then
  doc=$D/pdfp/spool/$(new_documents pdfp | tail -n 1)
  check_document "$doc" pdf - "$FIX_PAGES" "$D/fix.prn"
  for why in "${WHY[@]}"; do fixture_fail "lp -d ev: $why"; done
  WHY=()
  [[ $(job_attr "$CUPS_URI" "${id##*-}" copies) == 2 ]] || fixture_fail "lp -d ev -o copies=2: the job has not copies=2"
  [[ $(new_jobs_made pdfp) -eq 1 ]] || fixture_fail "lp -d ev: printer pdfp made $(new_jobs_made pdfp) jobs, not 1"
  grep -qx 'IPP_COPIES=2' "$D/pdfp/ctl/job-$(basename "$doc" | cut -d- -f1).env" 2>/dev/null ||
    fixture_fail "lp -d ev -o copies=2: the printer's job has not IPP_COPIES=2"
else
  fixture_fail "lp -d ev: job $id did not complete with a document at the printer"
fi
[[ $(pdfinfo "$D/fix.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}') == "$FIX_PAGES" ]] ||
  fixture_fail "the PDF of hello.c pages.c does not have the $FIX_PAGES sheets of the raw listing"

# The direct printers take Print-Job from ipptool; the job keeps copies=2.
(cd "$W" && "$PROGRAM" --quiet --printer="$D/fix.ps" --format=ps --paper=letter hello.c) >/dev/null 2>&1 </dev/null
for p in pdfp:application/pdf:fix.pdf psp:application/postscript:fix.ps; do
  IFS=: read -r name type file <<< "$p"
  mark
  ipptool -q -d filetype="$type" -f "$D/$file" "${PRINTER_URI[$name]}" "$T/print-job.test" ||
    { fixture_fail "ipptool Print-Job to $name failed"; continue; }
  id=$(max_job_id "${PRINTER_URI[$name]}")
  wait_for 15 eval '[[ $(job_attr "${PRINTER_URI[$name]}" "$id" job-state) == completed ]]' ||
    fixture_fail "printer $name: job $id did not complete"
  [[ $(job_attr "${PRINTER_URI[$name]}" "$id" copies) == 2 ]] || fixture_fail "printer $name: job $id has not copies=2"
  [[ $(new_documents "$name" | wc -l) -eq 1 && $(new_jobs_made "$name") -eq 1 ]] ||
    fixture_fail "printer $name: one job should leave one document"
done
doc=$D/psp/spool/$(new_documents psp | tail -n 1)
check_document "$doc" ps letter 1 "$W/hello.c"
for why in "${WHY[@]}"; do fixture_fail "PostScript at psp: $why"; done
WHY=()

# A held job stays processing; "abort" makes the printer abort it.
touch "$D/pdfp/ctl/hold"
ipptool -q -d filetype=application/pdf -f "$D/fix.pdf" "$PDF_URI" "$T/print-job.test"
id=$(max_job_id "$PDF_URI")
wait_for 10 eval '[[ $(job_attr "$PDF_URI" "$id" job-state) == processing ]]' ||
  fixture_fail "a held job at pdfp is not processing"
touch "$D/pdfp/ctl/abort"
rm -f "$D/pdfp/ctl/hold"
wait_for 10 eval '[[ $(job_attr "$PDF_URI" "$id" job-state) == aborted ]]' ||
  fixture_fail "the abort control does not abort the job at pdfp"
rm -f "$D/pdfp/ctl/abort"

# The failing, disabled and rejecting queues.
lp -d rawfail -o raw "$D/fix.prn" >/dev/null 2>&1
id=$(max_job_id "$CUPS_URI")
wait_for 15 eval '[[ $(job_attr "$CUPS_URI" "$id" job-state) == aborted ]]' ||
  fixture_fail "a job on rawfail is not aborted: $(job_attr "$CUPS_URI" "$id" job-state)"
lpstat -p rawoff 2>&1 | grep -q disabled || fixture_fail "rawoff is not disabled"
lp -d rawrej "$D/fix.prn" >/dev/null 2>&1 && fixture_fail "rawrej accepted a job"
settle
((fixture_ok)) || { echo "the fixture does not work; no case was run"; exit 1; }
echo "fixture: every server and reader works"

if ! "$PROGRAM" --help 2>/dev/null | grep -q 'printer:'; then
  echo "note: this vellumix does not mention printer: in --help; the cases below are expected to fail"
fi

# --- Cases: printing to a destination ------------------------------------------
# label | printer setting | arguments | where it lands | kind | paper | status | job attributes
#   setting: opt:DEST (--printer=DEST) or env:DEST (VELLUMIX_PRINTER=DEST)
#   lands: rawq (the capture file), pdfp or psp (the printer's spool)
#   kind: raw (compared byte for byte with --printer=FILE --format=raw), pdf, ps
PRINT_CASES=(
  "raw queue by --printer, raw by default    | opt:printer:rawq     | hello.c pages.c                     | rawq | raw | -      | 0 | -"
  "raw queue by VELLUMIX_PRINTER             | env:printer:rawq     | hello.c                             | rawq | raw | -      | 0 | -"
  "the default destination, printer:         | opt:printer:         | -w132 hello.c                       | rawq | raw | -      | 0 | -"
  "an instance, printer:rawq/two             | opt:printer:rawq/two | hello.c                             | rawq | raw | -      | 0 | copies=2"
  "a missing file among others: status 2     | opt:printer:rawq     | hello.c missing.c                   | rawq | raw | -      | 2 | -"
  "--format=pdf to the raw queue             | opt:printer:rawq     | --format=pdf --paper=a4 hello.c     | rawq | pdf | a4     | 0 | -"
  "everywhere queue: PDF on its Letter       | opt:printer:ev       | hello.c pages.c                     | pdfp | pdf | letter | 0 | -"
  "everywhere queue with --paper=a4          | opt:printer:ev       | --paper=a4 pages.c                  | pdfp | pdf | a4     | 0 | -"
  "everywhere queue with --option=copies=2   | opt:printer:ev       | --option=copies=2 hello.c           | pdfp | pdf | letter | 0 | copies=2"
  "IPP printer by URI: PDF on its Letter     | opt:$PDF_URI         | hello.c pages.c                     | pdfp | pdf | letter | 0 | -"
  "IPP printer by VELLUMIX_PRINTER, a4       | env:$PDF_URI         | --paper=a4 hello.c                  | pdfp | pdf | a4     | 0 | -"
  "IPP printer with two --option             | opt:$PDF_URI         | --option=copies=2 --option=sides=one-sided hello.c | pdfp | pdf | letter | 0 | copies=2 sides=one-sided"
  "PostScript-only printer: ps by default    | opt:$PS_URI          | hello.c pages.c                     | psp  | ps  | letter | 0 | -"
  "PWG-only printer: 600 dpi gray on Letter  | opt:$PWG_URI         | hello.c pages.c                     | pwgp | pwg/600/8  | letter | 0 | -"
  "PWG-only printer with --paper=a4          | opt:$PWG_URI         | --paper=a4 pages.c                  | pwgp | pwg/600/8  | a4     | 0 | -"
  "PWG-only printer, both sides              | opt:$PWG_URI         | --option=sides=two-sided-long-edge pages.c | pwgp | pwg/600/8/duplex | letter | 0 | sides=two-sided-long-edge"
  "URF-only printer: 600 dpi W8 on Letter    | opt:$URF_URI         | hello.c pages.c                     | urfp | urf/600/8  | letter | 0 | -"
  "raw queue to the PDF printer: PDF for it  | opt:printer:rawipp   | hello.c pages.c                     | pdfp | pdf | letter | 0 | -"
  "the paper follows --option=media          | opt:$PDF_URI         | --option=media=iso_a4_210x297mm pages.c | pdfp | pdf | a4 | 0 | media=iso_a4_210x297mm"
  "an enum option by its keyword             | opt:$PDF_URI         | --option=print-quality=draft hello.c | pdfp | pdf | letter | 0 | print-quality=draft"
  "everywhere queue on the PWG-only printer  | opt:printer:evpwg    | pages.c                             | pwgp | pwg/600/8  | letter | 0 | -"
  "everywhere queue on the URF-only printer  | opt:printer:evurf    | --paper=a4 hello.c                  | urfp | urf/600/8  | a4     | 0 | -"
)

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; echo "${s%"${s##*[![:space:]]}"}"; }

print_case() {
  local label setting args lands kind paper want_status attrs
  IFS='|' read -r label setting args lands kind paper want_status attrs <<< "$1"
  label=$(trim "$label"); setting=$(trim "$setting"); lands=$(trim "$lands")
  kind=$(trim "$kind"); paper=$(trim "$paper"); attrs=$(trim "$attrs")
  want_status=$(trim "$want_status")
  local -a argv files envs=()
  read -ra argv <<< "$args"
  local dest=${setting#*:} a
  # The same files as the raw listing, for what the document must show.
  for a in "${argv[@]}"; do
    case $a in --format=*|--paper=*|--option=*) ;; *) files+=("$a") ;; esac
  done
  (cd "$W" && "$PROGRAM" --quiet --printer="$D/want.prn" --format=raw "${files[@]}") >/dev/null 2>&1 </dev/null
  local pages
  pages=$(tr -cd '\f' < "$D/want.prn" | wc -c)

  mark
  rm -f "$D/rawq.out"
  local gzipped
  gzipped=$(grep -c 'Send-Document compression="gzip"' "$D/log/$lands.log" 2>/dev/null)
  if [[ $setting == env:* ]]; then
    run "VELLUMIX_PRINTER=$dest" -- "${argv[@]}"
  else
    run -- --printer="$dest" "${argv[@]}"
  fi
  expect_status "$want_status"

  # One job, completed, in the server (CUPS destinations) or at the printer.
  local job at
  if [[ $dest == printer:* ]]; then
    at=$CUPS_URI
    job=$(new_cups_jobs)
  else
    at=$dest
    [[ $(new_jobs_made "$lands") -eq 1 ]] || differs "printer $lands made $(new_jobs_made "$lands") jobs, expected 1"
    job=$(new_printer_jobs "$lands")
    [[ -n $(new_cups_jobs) ]] && differs "the CUPS server has new jobs, the printer was named by URI"
  fi
  if [[ $(wc -w <<< "$job") -ne 1 ]]; then
    differs "expected one new job, found: $(echo $job)"
  else
    local state
    state=$(job_attr "$at" "$job" job-state)
    [[ $state == completed ]] || differs "job $job is $state, expected completed once the program ended"
    for a in $attrs; do
      [[ $a == - ]] && continue
      local got
      got=$(job_attr "$at" "$job" "${a%%=*}")
      [[ $got == "${a#*=}" ]] || differs "job $job has ${a%%=*}=$got, expected ${a#*=}"
    done
  fi

  # The document that landed.
  local doc=
  case $lands in
    rawq) wait_for 10 test -e "$D/rawq.out" && doc=$D/rawq.out ;;
    *)    wait_for 10 eval '[[ -n $(new_documents "$lands") ]]' && doc=$D/$lands/spool/$(new_documents "$lands" | tail -n 1) ;;
  esac
  if [[ -z $doc ]]; then
    differs "no document reached $lands"
  elif [[ $kind == pwg/* || $kind == urf/* ]]; then
    check_raster "$doc" "$kind" "$paper" "$pages" "${files[@]}"
    # The printer counted every sheet it printed.
    local printed
    printed=$(job_attr "${PRINTER_URI[$lands]}" "$(new_printer_jobs "$lands" | tail -n 1)" job-impressions-completed)
    [[ $printed == "$pages" ]] || differs "the printer's job counts $printed impressions, the listing has $pages sheets"
    # Straight to the printer, the pages go gzip-compressed, as it offers.
    if [[ $dest != printer:* ]] &&
       (($(grep -c 'Send-Document compression="gzip"' "$D/log/$lands.log") <= gzipped)); then
      differs "the document did not reach $lands gzip-compressed"
    fi
  elif [[ $kind == raw ]]; then
    cmp -s <(without_stamps "$doc") <(without_stamps "$D/want.prn") ||
      differs "the bytes at $lands differ from --printer=FILE --format=raw: $(cmp <(without_stamps "$doc") <(without_stamps "$D/want.prn") 2>&1 | head -n 1)"
  else
    check_document "$doc" "$kind" "$paper" "$pages" "$D/want.prn"
  fi
  verdict "$label"
}


# --- Cases: refused before anything is sent ---------------------------------------
# label | destination | arguments | the one line on stderr (status 1, no job);
# --quiet leaves out the banner, which goes to stderr too.
REFUSED_CASES=(
  "raw to the everywhere queue          | printer:ev | --format=raw hello.c | vellumix: printer \"printer:ev\" does not take --format=raw (it takes pdf)"
  "ps to the everywhere queue           | printer:ev | --format=ps hello.c  | vellumix: printer \"printer:ev\" does not take --format=ps (it takes pdf)"
  "raw to the PDF printer by URI        | $PDF_URI   | --format=raw hello.c | vellumix: printer \"$PDF_URI\" does not take --format=raw (it takes pdf)"
  "pdf to the PostScript printer        | $PS_URI    | --format=pdf hello.c | vellumix: printer \"$PS_URI\" does not take --format=pdf (it takes ps)"
  "raw to a raw queue on the PDF printer | printer:rawipp | --format=raw hello.c | vellumix: printer \"printer:rawipp\" does not take --format=raw (it takes pdf)"
  "an enum option's unknown keyword     | $PDF_URI   | --option=print-quality=best hello.c | vellumix: printer \"$PDF_URI\" does not support print-quality=best (supported: draft, normal, high)"
  "two-sided on the one-sided queue     | printer:ev | --option=sides=two-sided-long-edge hello.c | vellumix: printer \"printer:ev\" does not support sides=two-sided-long-edge (supported: one-sided)"
  "two-sided on the one-sided printer   | $PDF_URI   | --option=sides=two-sided-long-edge hello.c | vellumix: printer \"$PDF_URI\" does not support sides=two-sided-long-edge (supported: one-sided)"
  "an option the queue does not know    | printer:ev | --option=frobnicate=yes hello.c | vellumix: printer \"printer:ev\" does not support the option \"frobnicate\""
  "a printer of none of the formats     | $JPEG_URI  | hello.c | vellumix: printer \"$JPEG_URI\" takes none of pdf, ps, pwg, urf, raw (it takes application/octet-stream, image/jpeg): set up a CUPS queue for it (lpadmin -p QUEUE -E -v URI -m everywhere) and print to printer:QUEUE"
  "a paper the printer does not have    | printer:ev | --paper=a3 hello.c | vellumix: printer \"printer:ev\" does not support media=iso_a3_297x420mm (supported: iso_a4_210x297mm, na_number-10_4.125x9.5in, iso_dl_110x220mm, na_legal_8.5x14in, na_letter_8.5x11in)"
)
refused_case() {
  local label dest args line
  IFS='|' read -r label dest args line <<< "$1"
  label=$(trim "$label"); dest=$(trim "$dest"); line=$(trim "$line")
  local -a argv
  read -ra argv <<< "$args"
  mark
  run -- --quiet --printer="$dest" "${argv[@]}"
  expect_status 1
  [[ $(cat "$D/stderr") == "$line" ]] || differs "stderr is not the one line: $line"
  expect_no_job
  verdict "refused: $label"
}

# --- Cases: usage errors and runs that print nothing -------------------------------
# label | destination | arguments | status   (no job either way)
NO_JOB_CASES=(
  "--option without = is a usage error       | printer:ev   | --option=x hello.c       | 2"
  "--option=copies without a value           | $PDF_URI     | --option=copies hello.c  | 2"
  "only a missing file, everywhere queue     | printer:ev   | missing.c                | 2"
  "--option=media and --paper disagree       | $PDF_URI     | --option=media=iso_a4_210x297mm --paper=letter hello.c | 2"
  "only an empty file, everywhere queue      | printer:ev   | empty.c                  | 0"
  "missing and empty files, printer by URI   | $PDF_URI     | missing.c empty.c        | 2"
  "only an empty file, raw queue             | printer:rawq | empty.c                  | 0"
)
no_job_case() {
  local label dest args want
  IFS='|' read -r label dest args want <<< "$1"
  label=$(trim "$label"); dest=$(trim "$dest"); want=$(trim "$want")
  local -a argv
  read -ra argv <<< "$args"
  mark
  run -- --printer="$dest" "${argv[@]}"
  expect_status "$want"
  expect_no_job
  verdict "no job: $label"
}

# --- Cases: the printer or server cannot be opened ---------------------------------
CLOSED_PORT=$(free_port)
OPEN_FATAL='Fatal Error:  Unable to open printer device!'
# label | environment | destination
OPEN_CASES=(
  "an unknown destination                | -                                  | printer:nope"
  "the CUPS server is not there          | CUPS_SERVER=127.0.0.1:$CLOSED_PORT | printer:ev"
  "no IPP printer at the URI             | -                                  | ipp://localhost:$CLOSED_PORT/ipp/print"
  "no IPPS printer at the URI            | -                                  | ipps://localhost:$CLOSED_PORT/ipp/print"
)
open_case() {
  local label envs dest
  IFS='|' read -r label envs dest <<< "$1"
  label=$(trim "$label"); envs=$(trim "$envs"); dest=$(trim "$dest")
  [[ $envs == - ]] && envs=
  mark
  run $envs -- --printer="$dest" hello.c
  expect_status 1
  expect_lines "$OPEN_FATAL" "vellumix: cannot open printer \"$dest\": "
  expect_no_job
  verdict "cannot open: $label"
}

# label | destination | the reason given to cupsdisable/cupsreject | other words for it
STOPPED_CASES=(
  "a disabled queue    | printer:rawoff | $OFF_REASON | disabled|stopped|paused"
  "a rejecting queue   | printer:rawrej | $REJ_REASON | not accepting|rejecting"
)
stopped_case() {
  local label dest reason words
  IFS='|' read -r label dest reason words <<< "$1"
  label=$(trim "$label"); dest=$(trim "$dest"); reason=$(trim "$reason"); words=$(trim "$words")
  mark
  run -- --printer="$dest" hello.c
  expect_status 1
  grep -q '^vellumix: ' "$D/stderr" || differs "stderr has no line beginning \"vellumix: \""
  grep -qiE -- "$reason|$words" "$D/stderr" || differs "stderr does not give the reason (\"$reason\", or: $words)"
  local pending
  pending=$(lpstat -o "${dest#printer:}" 2>/dev/null)
  [[ -z $pending ]] || differs "a job is left waiting on the queue: $pending"
  verdict "stopped queue: $label"
  cancel -a "${dest#printer:}" 2>/dev/null
}

# --- Cases: how a job ends ---------------------------------------------------------
WRITE_FATAL='Fatal Error:  Unable to write to printer device!'

# The job fails: label | control file at pdfp | destination
FAILED_JOB_CASES=(
  "the printer aborts the job (by URI)          | abort | $PDF_URI"
  "the printer aborts it behind the queue       | abort | printer:ev"
  "the raw queue's device fails                 | -     | printer:rawfail"
)
failed_job_case() {
  local label control dest
  IFS='|' read -r label control dest <<< "$1"
  label=$(trim "$label"); control=$(trim "$control"); dest=$(trim "$dest")
  [[ $control != - ]] && touch "$D/pdfp/ctl/$control"
  mark
  run -- --printer="$dest" hello.c
  expect_status 1
  expect_lines "$WRITE_FATAL" "vellumix: "
  local job
  if [[ $dest == printer:* ]]; then job=$(new_cups_jobs); else job=$(new_printer_jobs pdfp); fi
  if [[ $(wc -w <<< "$job") -eq 1 ]]; then expect_job_named "$job"; else differs "expected one new job, found: $(echo $job)"; fi
  verdict "job fails: $label"
  settle
}

# Waits until the run in the background has a job that is processing at $1
# (the server or a printer); the job's id in $JOB.
await_processing_job() {
  local at=$1 after=$2
  JOB=
  wait_for 20 eval 'JOB=$(jobs_after "$at" "$after" | tail -n 1); [[ -n $JOB && $(job_attr "$at" "$JOB" job-state) == processing ]]' ||
    { differs "no job of the run was processing at $at within 20 s"; return 1; }
}

canceled_case() {  # $1 label, $2 destination, $3 where to cancel (cups|printer)
  touch "$D/pdfp/ctl/hold"
  mark
  local at=$CUPS_URI mark_id=$CUPS_MARK
  [[ $3 == printer ]] && { at=$PDF_URI; mark_id=$(max_job_id "$PDF_URI"); }
  start_bg --printer="$2" hello.c
  if await_processing_job "$at" "$mark_id"; then
    ipptool -q -d job="$JOB" "$at" "$T/cancel-job.test" || differs "could not cancel job $JOB"
    # The printer cancels a job only once its print command has ended.
    rm -f "$D/pdfp/ctl/hold"
    end_bg 20
    expect_status 1
    expect_lines "$WRITE_FATAL" "vellumix: "
    expect_job_named "$JOB"
  else
    kill -TERM "$BG" 2>/dev/null; end_bg 10
  fi
  verdict "job fails: $1"
  settle
}
wait_case() {  # the run ends only when its job does
  touch "$D/pdfp/ctl/hold"
  mark
  local pdf_mark
  pdf_mark=$(max_job_id "$PDF_URI")
  start_bg --printer="$PDF_URI" hello.c
  if await_processing_job "$PDF_URI" "$pdf_mark"; then
    bg_alive || differs "the program ended while its job $JOB was still processing"
    rm -f "$D/pdfp/ctl/hold"
    end_bg 20
    expect_status 0
    [[ $(job_attr "$PDF_URI" "$JOB" job-state) == completed ]] || differs "job $JOB is $(job_attr "$PDF_URI" "$JOB" job-state)"
  else
    kill -TERM "$BG" 2>/dev/null; end_bg 10
  fi
  verdict "the run waits until its job at the printer has completed"
  settle
}

no_wait_case() {  # $1 destination: --no-wait ends once the document is sent
  local dest=$1 at job pdf_mark
  touch "$D/pdfp/ctl/hold"
  mark
  pdf_mark=$(max_job_id "$PDF_URI")
  run -- --no-wait --printer="$dest" hello.c
  expect_status 0
  if [[ $dest == printer:* ]]; then at=$CUPS_URI; job=$(new_cups_jobs); else at=$PDF_URI; job=$(jobs_after "$PDF_URI" "$pdf_mark"); fi
  if [[ $(wc -w <<< "$job") -eq 1 ]]; then
    [[ $(job_attr "$at" "$job" job-state) == completed ]] && differs "job $job is completed although the printer holds it"
    rm -f "$D/pdfp/ctl/hold"
    wait_for 20 eval '[[ $(job_attr "$at" "$job" job-state) == completed ]]' ||
      differs "job $job did not complete after the printer let it go: $(job_attr "$at" "$job" job-state)"
  else
    differs "expected one new job, found: $(echo $job)"
  fi
  verdict "--no-wait to $dest ends while the printer still holds the job"
  settle
}

# A printer busy with someone else's job answers server-error-busy: the run
# asks again until the printer is free, and then its job prints.
busy_case() {
  touch "$D/pdfp/ctl/hold"
  mark
  local pdf_mark other
  pdf_mark=$(max_job_id "$PDF_URI")
  ipptool -q -d filename="$D/fix.pdf" -d filetype=application/pdf "$PDF_URI" "$T/print-job.test" ||
    differs "the other job could not be sent"
  if await_processing_job "$PDF_URI" "$pdf_mark"; then
    other=$JOB
    start_bg --printer="$PDF_URI" hello.c
    sleep 3
    bg_alive || differs "the program ended while the printer was busy"
    local refused
    refused=$(grep -c 'Create-Job server-error-busy' "$D/log/pdfp.log")
    ((refused > 0)) || differs "the printer never answered busy (its log has no server-error-busy)"
    rm -f "$D/pdfp/ctl/hold"
    end_bg 40
    expect_status 0
    local job
    job=$(jobs_after "$PDF_URI" "$other")
    if [[ $(wc -w <<< "$job") -eq 1 ]]; then
      [[ $(job_attr "$PDF_URI" "$job" job-state) == completed ]] ||
        differs "the run's job $job is $(job_attr "$PDF_URI" "$job" job-state)"
    else
      differs "expected one job of the run after the other one, found: $(echo $job)"
    fi
  else
    rm -f "$D/pdfp/ctl/hold"
  fi
  verdict "a busy printer is asked again until it takes the job"
  settle
}

# A job that stops (processing-stopped): the run ends with status 1 and the
# job's reasons, and leaves the job in the queue with the way on or out.
stopped_job_case() {
  rm -f "$C/lib/filter/vanishing"
  mark
  run -- --printer=printer:stopping hello.c
  expect_status 1
  expect_lines "$WRITE_FATAL" "vellumix: "
  local job
  job=$(new_cups_jobs)
  if [[ $(wc -w <<< "$job") -eq 1 ]]; then
    expect_job_named "$job"
    [[ $NEXT_LINE == *"has stopped: "* && $NEXT_LINE == *"\"cupsenable stopping\""* &&
       $NEXT_LINE == *"\"cancel stopping-$job\""* ]] ||
      differs "\"$NEXT_LINE\" does not say the job stopped and how to go on with it or cancel it"
    [[ $(job_attr "$CUPS_URI" "$job" job-state) == processing-stopped ]] ||
      differs "job $job is $(job_attr "$CUPS_URI" "$job" job-state), expected left processing-stopped"
  else
    differs "expected one new job, found: $(echo $job)"
  fi
  verdict "a job that stops is left in the queue, and the run says so"
  cancel -a stopping 2>/dev/null
}

# --- Cases: signals during a job -----------------------------------------------------
# label | signal | destination | where the job is (cups or pdfp)
SIGNAL_CASES=(
  "SIGINT, everywhere queue  | INT  | printer:ev   | cups"
  "SIGTERM, raw queue        | TERM | printer:rawq | cups"
  "SIGHUP, printer by URI    | HUP  | $PDF_URI     | pdfp"
)
signal_case() {
  local label sig dest where
  IFS='|' read -r label sig dest where <<< "$1"
  label=$(trim "$label"); sig=$(trim "$sig"); dest=$(trim "$dest"); where=$(trim "$where")
  local at=$CUPS_URI mark_id
  [[ $where == pdfp ]] && at=$PDF_URI
  mark_id=$(max_job_id "$at")
  mark
  open_pipe
  start_bg --quiet --files0-from=- --printer="$dest"
  printf 'pages.c\0' >&8
  JOB=
  if wait_for 20 eval 'JOB=$(jobs_after "$at" "$mark_id" | tail -n 1); [[ -n $JOB ]]'; then
    bg_alive || differs "the program ended before the signal, with the file list still open"
    kill -"$sig" "$BG" 2>/dev/null
    end_bg 20
    local signo
    signo=$(kill -l "$sig")
    [[ $status -eq $((128 + signo)) ]] || differs "status $status, expected $((128 + signo)) (ended by SIG$sig)"
    wait_for 10 eval '[[ $(job_attr "$at" "$JOB" job-state) == canceled ]]' ||
      differs "job $JOB is $(job_attr "$at" "$JOB" job-state), expected canceled"
    wait_for 10 no_jobs_pending "$at" || differs "jobs are left pending at $at: $(jobs_at "$at" not-completed | tr '\n' ' ')"
    [[ $where == cups ]] && { wait_for 10 no_jobs_pending "$PDF_URI" || differs "jobs are left pending at printer pdfp"; }
  else
    differs "no job appeared at $at within 20 s of the first file's name"
    kill -KILL "$BG" 2>/dev/null; end_bg 5
  fi
  close_pipe
  verdict "signal: $label"
  settle
}
# The printer dies while the document is being sent: the file list is still
# open when it dies, and closed after it.
dies_while_sent_case() {
  local uri=${PRINTER_URI[doomed]} mark_id
  mark_id=$(max_job_id "$uri")
  open_pipe
  start_bg --quiet --files0-from=- --printer="$uri"
  printf 'pages.c\0' >&8
  if wait_for 20 eval '[[ -n $(jobs_after "$uri" "$mark_id") ]]'; then
    kill_printer doomed
    printf 'hello.c\0' >&8
    close_pipe
    end_bg 30
    expect_status 1
    expect_lines "$WRITE_FATAL" "vellumix: "
  else
    differs "no job appeared at printer doomed within 20 s"
    kill -KILL "$BG" 2>/dev/null; end_bg 5
    close_pipe
    kill_printer doomed
  fi
  verdict "the printer dies while the document is sent"
}

# The printer dies while it prints: the job is held there when it dies.
dies_while_printing_case() {
  start_printer doomed application/pdf
  local uri=${PRINTER_URI[doomed]}
  touch "$D/doomed/ctl/hold"
  start_bg --printer="$uri" hello.c
  if await_processing_job "$uri" 0; then
    kill_printer doomed
    rm -f "$D/doomed/ctl/hold"   # its print command, left behind, ends too
    end_bg 30
    expect_status 1
    expect_lines "$WRITE_FATAL" "vellumix: "
    expect_job_named "$JOB"
  else
    kill -KILL "$BG" 2>/dev/null; end_bg 5
  fi
  verdict "the printer dies while it prints the job"
}

# cupsd stops while the job prints; last, as it takes the server away.
server_stops_case() {
  touch "$D/pdfp/ctl/hold"
  mark
  start_bg --printer=printer:ev hello.c
  if await_processing_job "$CUPS_URI" "$CUPS_MARK"; then
    kill "$CUPSD_PID"
    wait "$CUPSD_PID" 2>/dev/null
    end_bg 30
    expect_status 1
    expect_lines "$WRITE_FATAL" "vellumix: "
  else
    kill -KILL "$BG" 2>/dev/null; end_bg 5
  fi
  verdict "the CUPS server stops while the job prints"
  rm -f "$D/pdfp/ctl/hold"
}

# --- Running the cases, within a budget of time ----------------------------------------
# A program that hangs costs up to 30 s a case; past the budget the cases
# left count as failed, so that the test ends well before ctest's timeout.
BUDGET=230
budget_left() {
  ((SECONDS < BUDGET)) && return 0
  if [[ -z ${OUT_OF_TIME:-} ]]; then
    OUT_OF_TIME=1
    echo "FAIL: the cases left were not run: the test has taken over $BUDGET s"
    FAILED=$((FAILED + 1))
    FAILED_NAMES+=("(cases left out after $BUDGET s)")
  fi
  return 1
}
each() {  # each FUNCTION ROW...: FUNCTION on every row while time is left
  local f=$1 row
  shift
  for row; do budget_left && "$f" "$row"; done
}

echo "--- printing to destinations"
each print_case "${PRINT_CASES[@]}"
echo "--- formats and options the destination does not take"
each refused_case "${REFUSED_CASES[@]}"
echo "--- runs that create no job"
each no_job_case "${NO_JOB_CASES[@]}"
echo "--- destinations that cannot be opened"
each open_case "${OPEN_CASES[@]}"
echo "--- queues that are disabled or reject jobs"
each stopped_case "${STOPPED_CASES[@]}"
echo "--- jobs that fail"
each failed_job_case "${FAILED_JOB_CASES[@]}"
budget_left && canceled_case "the job is canceled in the server while it prints" printer:ev cups
budget_left && canceled_case "the job is canceled at the printer while it prints" "$PDF_URI" printer
echo "--- waiting for the job"
budget_left && wait_case
each no_wait_case printer:ev "$PDF_URI"
budget_left && busy_case
budget_left && stopped_job_case
echo "--- signals during a job"
each signal_case "${SIGNAL_CASES[@]}"
echo "--- the printer or server dies during the job"
budget_left && dies_while_sent_case
budget_left && dies_while_printing_case
budget_left && server_stops_case

echo
echo "$PASSED passed, $FAILED failed ($SECONDS s)"
if ((FAILED)); then
  printf 'failed: %s\n' "${FAILED_NAMES[@]}"
  exit 1
fi
exit 0
