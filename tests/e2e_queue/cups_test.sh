#!/bin/bash
# Prints through a real CUPS server: the built program with
# VELLUMIX_PRINTER='|lp -d testq -o raw' against a private cupsd on a
# loopback port, with its own configuration under a temporary directory.
# The queue is raw and its device is a tiny "capture" backend that writes
# each job's bytes to a file, which is compared byte for byte with the
# listing. Job completion is read from the server's log.
#
# Usage: cups_test.sh PATH/TO/vellumix
# Exit status: 0 passed, 1 failed, 77 skipped (cupsd is not installed).
#
# Learnt while building it:
# - A "file:" device writes nothing for a raw queue, hence the backend.
# - lp refuses empty input, which is one reason a run that prints nothing
#   must not start the queue command at all.
# - lpstat cannot show a finished job's state; the log says "Job completed.".
# - The backend must not be executable by others: a cupsd running as root
#   then runs it as root instead of as user lp, who could not write into
#   our directory. (A cupsd started by another user runs it as that user.)
# - lpadmin -m raw warns "Raw queues are deprecated"; they still work.
set -euo pipefail
export PATH=/usr/sbin:/usr/bin:/sbin:/bin:$PATH   # cupsd and lpadmin live in sbin
export LC_ALL=C

PROGRAM=$(realpath "${1:?usage: cups_test.sh PATH/TO/vellumix}")
FIXTURES=$(cd "$(dirname "$0")/../e2e/fixtures" && pwd)

if ! command -v cupsd >/dev/null; then
  echo "SKIP: cupsd is not installed (Debian packages cups-daemon and cups-client);" \
       "the test against a real print server did not run."
  exit 77
fi
for tool in lp lpstat lpadmin; do
  command -v "$tool" >/dev/null || { echo "FAIL: cupsd is installed but $tool is not"; exit 1; }
done

D=$(mktemp -d "${TMPDIR:-/tmp}/vellumix-cups-XXXXXX")
CUPSD_PID=
cleanup() {
  if [[ -n $CUPSD_PID ]]; then
    kill "$CUPSD_PID" 2>/dev/null || true
    wait "$CUPSD_PID" 2>/dev/null || true
  fi
  rm -rf "$D"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  echo "--- end of the server's log:"
  tail -20 "$D/log/error_log" 2>/dev/null || true
  exit 1
}

# --- A private server --------------------------------------------------------

. "$(dirname "$0")/../private_cupsd.sh"
mkdir -p "$D/log" "$D/work"
write_cupsd_files "$D" "$D/log/"
start_cupsd_in_range "$D" 28631 28660 ||
  fail "cupsd did not start on any port from 28631 to 28660"
lpadmin -p testq -E -v "capture:$D/out" -m raw 2>/dev/null || fail "lpadmin could not add testq"
echo "cupsd running at $CUPS_SERVER"

# --- Helpers -------------------------------------------------------------------

QUEUE='|lp -d testq -o raw'

# Runs the program in $D/work with the printer setting $1 and arguments
# $2...; leaves its status in $status and its output in $D/stdout, $D/stderr.
run_program() {
  local setting=$1
  shift
  status=0
  (cd "$D/work" && VELLUMIX_PRINTER=$setting "$PROGRAM" "$@") \
    > "$D/stdout" 2> "$D/stderr" || status=$?
}

# The job ids that lp announced on the program's standard output.
job_ids() { awk '/^request id is/ {print $4}' "$D/stdout"; }

# Waits (at most 15 s) for the server's log to report job $1 completed.
await_completion() {
  local number=${1##*-}
  for _ in $(seq 300); do
    grep -q "\[Job $number\] Job completed\." "$D/log/error_log" && return 0
    sleep 0.05
  done
  grep "\[Job $number\]" "$D/log/error_log" | tail -5
  return 1
}

# The stamps change from run to run; the rest must match exactly.
without_stamps() {
  local stamp='[0-9]{2}/[0-9]{2}/[0-9]{2} at [0-9]{2}:[0-9]{2}:[0-9]{2}'
  sed -E "s#^Printed on $stamp\r\$#Printed on MM/DD/YY at HH:MM:SS\r#" "$1"
}

# Prints through the queue with arguments $@ and checks that exactly one
# job went out and completed; the captured bytes are then in $D/out.
print_one_job() {
  rm -f "$D/out"
  run_program "$QUEUE" "$@"
  [[ $status -eq 0 ]] || fail "vellumix $* ended with status $status: $(cat "$D/stderr")"
  local ids
  ids=$(job_ids)
  [[ $(wc -w <<< "$ids") -eq 1 ]] || fail "vellumix $* should submit one job, lp said: $ids"
  await_completion "$ids" || fail "job $ids of vellumix $* did not complete"
  [[ -f $D/out ]] || fail "job $ids completed but nothing was captured"
  echo "job $ids completed: $(stat -c %s "$D/out") bytes"
}

# --- The checks ----------------------------------------------------------------

cp "$FIXTURES/hello.c" "$D/work/hello.c"
# Several pages, tabs, a form feed and bytes above 127: all must reach the
# printer unchanged through the raw queue.
for i in $(seq 1 130); do printf 'line %d\tcol\xe9\xff\x80\n' "$i"; done > "$D/work/pages.c"
printf 'form\ffeed\r\nend\n' >> "$D/work/pages.c"

# 1. One file: the captured job is the documented listing.
print_one_job hello.c
without_stamps "$D/out" | cmp - "$FIXTURES/hello.c.lst" ||
  fail "the job of hello.c differs from the expected listing"
echo "PASS: hello.c reached the printer as the expected listing"

# 2. Two files, several pages: one job, byte for byte the listing that the
#    same command line writes to a plain file.
print_one_job -w132 hello.c pages.c
cp "$D/out" "$D/queued"
run_program "$D/plain" -w132 hello.c pages.c
[[ $status -eq 0 ]] || fail "the run printing to a file ended with status $status"
cmp <(without_stamps "$D/queued") <(without_stamps "$D/plain") ||
  fail "the queued job differs from the listing printed to a file"
echo "PASS: two files went as one job identical to the file listing"

# 3. A run that prints nothing submits no job (lp would reject it anyway);
#    the missed file makes the status 2.
rm -f "$D/out"
run_program "$QUEUE" missing.c
[[ $status -eq 2 ]] || fail "vellumix missing.c ended with status $status"
[[ -z $(job_ids) ]] || fail "vellumix missing.c submitted a job"
grep -q 'Error: Cannot open "MISSING.C"' "$D/stderr" || fail "no message for missing.c"
[[ ! -e $D/out ]] || fail "something was printed for a run that printed nothing"
echo "PASS: a run that printed nothing submitted no job"

# 4. A queue that refuses the job is a failed print, never a printed one;
#    the last lines name the command and its status (lp's own complaint
#    comes before them).
run_program '|lp -d no-such-queue -o raw' hello.c
[[ $status -eq 1 ]] || fail "printing to a missing queue ended with status $status"
WRITE_ERROR=$'Fatal Error:  Unable to write to printer device!\n'
WRITE_ERROR+=$'vellumix: print command "|lp -d no-such-queue -o raw" exited with status 1\n\n'
tail -c "${#WRITE_ERROR}" "$D/stderr" | cmp -s - <(printf '%s' "$WRITE_ERROR") ||
  fail "printing to a missing queue said: $(cat "$D/stderr")"
echo "PASS: a job the server refused ended the run with status 1"

echo "PASS: all CUPS checks"
