#!/bin/sh
# The benchmark's smoke test: a quick run with the given binary must end
# well and print every row of its tables with figures in it. The figures
# themselves are not judged.
#   bench/smoke.sh VELLUMIX WORK_DIR
set -eu
mkdir -p "$2"
table=$2/table.md
here=$(dirname "$0")
bash "$here/run.sh" --quick --binary "$1" --work "$2" >"$table"
cat "$table"
rows=$(grep -Ec '^\| [^|]+( \| [^|]+)* \| [0-9]+(\.[0-9]+)? \|$' "$table")
if [ "$rows" -ne 21 ]; then
  echo "expected 21 table rows ending in a figure, found $rows" >&2
  exit 1
fi
