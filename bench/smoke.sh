#!/bin/sh
# The benchmark's smoke test: a quick run with the given binary must end
# well and print every row of its tables with figures in it, and every
# target with its figure and whether it is met. The figures themselves are
# not judged, and a missed target does not fail the test.
#   bench/smoke.sh VELLUMIX WORK_DIR
set -eu
mkdir -p "$2"
here=$(dirname "$0")

# count TABLE PATTERN WANT: fails unless WANT rows of TABLE match PATTERN.
count() {
  rows=$(grep -Ec "$2" "$1" || true)
  if [ "$rows" -ne "$3" ]; then
    echo "$1: expected $3 rows matching $2, found $rows" >&2
    exit 1
  fi
}
figures='^\| [^|]+( \| [^|]+)* \| [0-9]+(\.[0-9]+)? \|$'
judged='^\| [^|]+ \| [^|]+ \| [0-9]+\.[0-9]+ \| (met|missed) \|$'

# Without a baseline: 10 rows of listing figures, 2 of memory, 3 of
# start-up, 2 of wildcards and 2 of small files; 11 targets judged, and
# the raw throughput's two rows say that there is nothing to hold them
# against.
table=$2/table.md
bash "$here/run.sh" --quick --binary "$1" --work "$2" >"$table"
cat "$table"
count "$table" "$figures" 19
count "$table" "$judged" 11
count "$table" '^\| Raw listing throughput, to [^|]+ \| unchanged \| [0-9]+ \| no baseline \|$' 2

# With a baseline (the same binary, on smaller inputs): its two listing
# rows, and the throughput against it judged too.
table=$2/baseline.md
bash "$here/run.sh" --quick --corpus 1 --big 1 --small 1 --many "20 40" --files 20 --starts 5 \
  --binary "$1" --baseline "$1" --work "$2" >"$table"
cat "$table"
count "$table" "$figures" 21
count "$table" '^\| (file|/dev/null) \| baseline( \| [0-9.]+){3} \|$' 2
count "$table" "$judged" 13
count "$table" '^\| Raw listing throughput / the baseline.s, to [^|]+ \| >= 0.95 \| [0-9.]+ \| (met|missed) \|$' 2
