#!/usr/bin/env bash
# Benchmarks vellumix against the standard Unix tools on the same input and
# prints a table of wall time, throughput and peak resident memory. See
# bench/README.md.
#
#   bench/run.sh            the full run: 200 MB corpus, 1 GB file, 10,000
#                           and 100,000 small files, start-up on a one-line
#                           file, 2,000 small files against their bytes in
#                           one file, median of 5 runs
#   bench/run.sh --quick    a few MB, one run each: checks that it all works
#
# Options (after --quick, to override it):
#   --corpus MB   size of the source tree          (200)
#   --big MB      size of the large file for the memory check (1000)
#   --small MB    size of the small file for the memory check (10)
#   --many "N M"  file counts of the two wildcard directories ("10000 100000")
#   --files N     small files listed in one run, against their bytes in one
#                 file (2000)
#   --runs N      runs per figure; the median is shown (5)
#   --starts N    start-ups timed in each run of the start-up figures (200)
#   --work DIR    where the build, tools, corpus and outputs go (build-bench/)
#   --binary FILE use this vellumix instead of building the release binary
#   --baseline FILE  also time this vellumix (an earlier build) on the
#                 listing, for the raw throughput against it
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
corpus_mb=200 big_mb=1000 small_mb=10 many="10000 100000" files=2000 runs=5 starts=200
work=$root/build-bench binary="" baseline=""

while [ $# -gt 0 ]; do
  case $1 in
    --quick) corpus_mb=4 big_mb=8 small_mb=1 many="200 2000" files=200 runs=1 starts=20 ;;
    --corpus) corpus_mb=$2; shift ;;
    --big) big_mb=$2; shift ;;
    --small) small_mb=$2; shift ;;
    --many) many=$2; shift ;;
    --files) files=$2; shift ;;
    --runs) runs=$2; shift ;;
    --starts) starts=$2; shift ;;
    --work) work=$2; shift ;;
    --binary) binary=$2; shift ;;
    --baseline) baseline=$2; shift ;;
    *) echo "usage: $0 [--quick] [--corpus MB] [--big MB] [--small MB] [--many \"N M\"]" \
            "[--files N] [--runs N] [--starts N] [--work DIR] [--binary FILE]" \
            "[--baseline FILE]" >&2
       exit 2 ;;
  esac
  shift
done
mkdir -p "$work"
work=$(cd "$work" && pwd)
if [ -n "$baseline" ]; then
  [ -x "$baseline" ] || { echo "$0: --baseline $baseline is not a program" >&2; exit 2; }
  baseline=$(cd "$(dirname "$baseline")" && pwd)/$(basename "$baseline")
fi
. "$root/bench/common.sh"
tree=tree-${corpus_mb}MB
made "$tree" tree "$corpus_mb"
made "big-${big_mb}MB.c" file "$big_mb"
made "small-${small_mb}MB.c" file "$small_mb"
for n in $many; do made "many-$n" many "$n"; done
# The small files: a file of C source cut at line ends into $files files
# of a few KB each; their bytes in one file are that file.
made "pieces-src.c" file 8
pieces "$data/pieces-src.c" "$files" "$data/pieces-$files"
small_files=("$data/pieces-$files"/*.c)
joined=$data/pieces-$files.c
# The start-up figures list one short line, so that what is timed is the
# start and the end of a run, not the listing.
one_line=$data/one-line.c
printf 'int main(void) { return 0; }\n' >"$one_line"

inputs=("$data/$tree"/*)
input_bytes=$(cat "${inputs[@]}" | wc -c)
input_mb=$(awk -v b="$input_bytes" 'BEGIN { printf "%.1f", b / 1e6 }')

# --- timing -----------------------------------------------------------------
# median LOG COLUMN: the median of one column of measure's lines.
median() { sort -g -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

out=$work/out
log=$out/log
results=$out/results
mkdir -p "$out"
: >"$results"

# once LOG REPEATS DEST COMMAND...: one measure of COMMAND, run REPEATS
# times in a row, its line appended to LOG. DEST is where the bytes go (a
# file, made afresh, or /dev/null): the command's standard output, and
# vellumix's printer. vellumix's standard output only gets progress lines,
# so it goes to /dev/null. An output file is removed and synced before the
# clock starts, so no run pays for the write-back of the one before (the
# repeats of one measure rewrite a file of one line).
once() {
  local log=$1 repeats=$2 dest=$3 stdout=$3
  shift 3
  if [ "$1" = "$binary" ] || [ "$1" = "$baseline" ]; then stdout=/dev/null; fi
  if [ "$dest" != /dev/null ]; then rm -f "$dest"; sync; fi
  VELLUMIX_PRINTER=$dest "$measure" -r "$repeats" -o "$stdout" -- "$@" >>"$log"
  if [ "$(tail -1 "$log" | awk '{ print $3 }')" != 0 ]; then
    say "failed: $*"; exit 1
  fi
}

# row KEY DEST COMMAND...: times COMMAND $runs times and records
# "KEY seconds KiB". start_row is the same with $starts repeats in each
# run, for commands that take milliseconds: the seconds are then those of
# one start-up.
row() {
  local key=$1 i
  shift
  : >"$log"
  for ((i = 0; i < runs; i++)); do once "$log" "${repeats:-1}" "$@"; done
  echo "$key $(median "$log" 1) $(median "$log" 2)" >>"$results"
}
start_row() { repeats=$starts row "$@"; }

# against_baseline KEY DEST ARG...: times vellumix and the baseline on the
# same ARGs in turns, run for run, so that a slow spell of a shared machine
# falls on both alike, and each goes first in every other pair, so that
# neither is always the one that follows the other; records KEY and
# KEY_baseline. DEST ends with vellumix's output.
against_baseline() {
  local key=$1 dest=$2 i
  shift 2
  : >"$log"; : >"$log.baseline"
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 1)); then once "$log" 1 "$dest" "$binary" "$@"; fi
    once "$log.baseline" 1 "$dest" "$baseline" "$@"
    if ((i % 2 == 0)); then once "$log" 1 "$dest" "$binary" "$@"; fi
  done
  if ((runs % 2 == 0)); then VELLUMIX_PRINTER=$dest "$binary" "$@" >/dev/null; fi
  echo "$key $(median "$log" 1) $(median "$log" 2)" >>"$results"
  echo "${key}_baseline $(median "$log.baseline" 1) $(median "$log.baseline" 2)" >>"$results"
}
# figure KEY COLUMN: a recorded figure (2 seconds, 3 KiB).
figure() { awk -v k="$1" -v c="$2" '$1 == k { print $c; exit }' "$results"; }

cat "${inputs[@]}" >/dev/null  # into the page cache before the first run
for kind in file null; do
  if [ $kind = file ]; then dest=$out/listing; else dest=/dev/null; fi
  say "timing the tools, output to $kind ..."
  if [ -n "$baseline" ]; then
    against_baseline "$kind:vellumix" "$dest" "${inputs[@]}"
  else
    row "$kind:vellumix" "$dest" "$binary" "${inputs[@]}"
  fi
  [ $kind = file ] && listing_bytes=$(wc -c <"$dest")
  row "$kind:vellumix_-n" "$dest" "$binary" -n "${inputs[@]}"
  row "$kind:pr_-n_-e4" "$dest" pr -n -e4 "${inputs[@]}"
  row "$kind:expand_-t4" "$dest" expand -t4 "${inputs[@]}"
  row "$kind:cat" "$dest" cat "${inputs[@]}"
done
rm -f "$out/listing"

say "timing the memory check ..."
cat "$data/big-${big_mb}MB.c" >/dev/null
row "mem:small" /dev/null "$binary" "$data/small-${small_mb}MB.c"
row "mem:big" /dev/null "$binary" "$data/big-${big_mb}MB.c"

say "timing the start-up, $runs x $starts runs each ..."
start_row "start:version" /dev/null "$binary" --version
start_row "start:vellumix" "$out/one-line" "$binary" "$one_line"
start_row "start:pr_-n_-e4" "$out/one-line" pr -n -e4 "$one_line"
rm -f "$out/one-line"

say "timing the wildcard expansion ..."
for n in $many; do
  ls -f "$data/many-$n" >/dev/null  # the directory into the cache
  (cd "$data/many-$n" && row "many:$n" /dev/null "$binary" '*.c')
done

say "timing $files small files against their bytes in one file, side by side ..."
: >"$log"; : >"$log.joined"
for ((i = 0; i < runs; i++)); do
  once "$log" 1 /dev/null "$binary" "${small_files[@]}"
  once "$log.joined" 1 /dev/null "$binary" "$joined"
done
echo "files:many $(median "$log" 1) $(median "$log" 2)" >>"$results"
echo "files:joined $(median "$log.joined" 1) $(median "$log.joined" 2)" >>"$results"

# --- the tables -------------------------------------------------------------
echo "Input: $input_mb MB in ${#inputs[@]} files; numbered listing $(awk -v l="$listing_bytes" \
  -v b="$input_bytes" 'BEGIN { printf "%.2f", l / b }') times the input. Median of $runs run(s)."
[ -n "$baseline" ] && echo "Baseline: $baseline."
echo
echo "| Output to | Command | Wall time (s) | MB/s | Peak RSS (KiB) |"
echo "|---|---|---:|---:|---:|"
for kind in file null; do
  for tool in vellumix vellumix_baseline vellumix_-n pr_-n_-e4 expand_-t4 cat; do
    awk -v k="$kind:$tool" -v mb="$input_mb" -v kind="$kind" -v tool="$tool" '$1 == k {
      sub("vellumix_baseline", "baseline", tool)
      gsub("_", " ", tool)
      printf "| %s | %s | %.3f | %.0f | %d |\n", kind == "file" ? "file" : "/dev/null", tool, $2, mb / $2, $3
    }' "$results"
  done
done
echo
echo "| Memory check (numbered, to /dev/null) | Wall time (s) | MB/s | Peak RSS (KiB) |"
echo "|---|---:|---:|---:|"
for size in small big; do
  if [ $size = small ]; then mb=$small_mb; else mb=$big_mb; fi
  awk -v k="mem:$size" -v mb="$mb" '$1 == k {
    printf "| %s MB file | %.3f | %.0f | %d |\n", mb, $2, mb / $2, $3 }' "$results"
done
echo
echo "| Start-up, a one-line file (median of $runs x $starts runs) | Wall time (ms) | Peak RSS (KiB) |"
echo "|---|---:|---:|"
for tool in version vellumix pr_-n_-e4; do
  awk -v k="start:$tool" -v tool="$tool" '$1 == k {
    if (tool == "version") name = "vellumix --version"
    else if (tool == "vellumix") name = "vellumix, the file to a file"
    else { gsub("_", " ", tool); name = tool ", the file to a file" }
    printf "| %s | %.2f | %d |\n", name, $2 * 1e3, $3 }' "$results"
done
echo
echo "| Wildcard '*.c' (expand, then list each file to /dev/null) | Wall time (s) | Peak RSS (KiB) |"
echo "|---|---:|---:|"
for n in $many; do
  awk -v k="many:$n" -v n="$n" '$1 == k { printf "| %d files | %.3f | %d |\n", n, $2, $3 }' "$results"
done

echo
echo "| $files small files (listed to /dev/null) | Wall time (s) | Peak RSS (KiB) |"
echo "|---|---:|---:|"
awk '$1 == "files:many" { printf "| in one run | %.3f | %d |\n", $2, $3 }
     $1 == "files:joined" { printf "| their bytes in one file | %.3f | %d |\n", $2, $3 }' "$results"

set -- $many
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.2f", k / 1024 }'; }
throughput() {  # throughput KIND: the raw listing's MB/s and, with a baseline, against it
  local mbs
  mbs=$(awk -v mb="$input_mb" -v s="$(figure "$1:vellumix" 2)" 'BEGIN { printf "%.0f", mb / s }')
  if [ -n "$baseline" ]; then
    target "Raw listing throughput / the baseline's, to $2 ($mbs MB/s)" ">= 0.95" \
      "$(ratio "$(figure "$1:vellumix_baseline" 2)" "$(figure "$1:vellumix" 2)")"
  else
    target "Raw listing throughput, to $2 (MB/s)" "unchanged" "$mbs" "no baseline"
  fi
}
echo
echo "| Target | Goal | Measured | Result |"
echo "|---|---|---:|---|"
target "vellumix time / cat time, to a file" "<= 2" "$(ratio "$(figure file:vellumix 2)" "$(figure file:cat 2)")"
target "vellumix time / cat time, to /dev/null" "(<= 2)" "$(ratio "$(figure null:vellumix 2)" "$(figure null:cat 2)")"
target "vellumix throughput / pr -n -e4 throughput, to a file" ">= 6" "$(ratio "$(figure file:pr_-n_-e4 2)" "$(figure file:vellumix 2)")"
target "vellumix throughput / pr -n -e4 throughput, to /dev/null" ">= 6" "$(ratio "$(figure null:pr_-n_-e4 2)" "$(figure null:vellumix 2)")"
throughput file "a file"
throughput null "/dev/null"
target "Peak RSS, $big_mb MB file (MiB)" "<= 4" "$(mib "$(figure mem:big 3)")"
target "Peak RSS, $big_mb MB file / $small_mb MB file" "0.9 .. 1.1" "$(ratio "$(figure mem:big 3)" "$(figure mem:small 3)")"
target "Peak RSS, a one-line raw run (MiB)" "<= 4" "$(mib "$(figure start:vellumix 3)")"
target "vellumix --version time / pr -n -e4 time, a one-line file" "<= 2" \
  "$(ratio "$(figure start:version 2)" "$(figure start:pr_-n_-e4 2)")"
target "vellumix time / pr -n -e4 time, a one-line file to a file" "<= 2" \
  "$(ratio "$(figure start:vellumix 2)" "$(figure start:pr_-n_-e4 2)")"
target "Wildcard time, $2 files / $1 files" "<= 12" "$(ratio "$(figure "many:$2" 2)" "$(figure "many:$1" 2)")"
target "$files small files, time / their bytes in one file" "<= 1.3" \
  "$(ratio "$(figure files:many 2)" "$(figure files:joined 2)")"
