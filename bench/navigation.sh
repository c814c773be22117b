#!/usr/bin/env bash
# What finding one's way costs on drawn pages: the definitions in the
# outline (--outline=symbols, the default, against --outline=files) on 10 MB
# of C, with their peak memory; the contents sheet (--toc) on 200 files; the
# changes in the margin (--changes) on a file of a git repository made here,
# against git's own diff of it. Prints a Markdown table, median of the runs.
#
#   bench/navigation.sh [--binary FILE] [--mb N] [--runs N] [--work DIR]
#
# Default binary build/vellumix; input made from this repository's own
# sources, repeated to the size (nothing is downloaded). Needs git and GNU
# time (/usr/bin/time) for the memory figures.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=$root/build/vellumix mb=10 runs=3 work=$root/build-bench/navigation
while [ $# -gt 0 ]; do
  case $1 in
    --binary) binary=$2; shift 2 ;;
    --mb) mb=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: $0 [--binary FILE] [--mb N] [--runs N] [--work DIR]" >&2; exit 2 ;;
  esac
done
mkdir -p "$work"
cd "$work"

# The C: every .cc and .h of the repository, again and again.
if [ ! -s big.c ] || [ "$(stat -c %s big.c)" -lt $((mb * 1000000)) ]; then
  : > big.c
  while [ "$(stat -c %s big.c)" -lt $((mb * 1000000)) ]; do
    find "$root" -path "$root/build*" -prune -o \( -name '*.cc' -o -name '*.h' \) -print0 |
      sort -z | xargs -0 cat >> big.c
  done
fi
rm -rf many && mkdir many
split -n l/200 -a 3 --additional-suffix=.c big.c many/part-

# Seconds of one run, the median of $runs.
median() {
  local times=() t start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

symbols=$(median "$binary" --quiet --printer=out.pdf big.c)
files=$(median "$binary" --quiet --outline=files --printer=out.pdf big.c)
symbols_kb=$(peak_kb "$binary" --quiet --printer=out.pdf big.c)
files_kb=$(peak_kb "$binary" --quiet --outline=files --printer=out.pdf big.c)
entries=$(mutool show out.pdf outline 2>/dev/null | wc -l || echo "?")
"$binary" --quiet --printer=sym.pdf big.c >/dev/null 2>&1
entries=$(mutool show sym.pdf outline 2>/dev/null | wc -l || echo "?")

toc=$(median "$binary" --quiet --toc --printer=out.pdf many/*.c)
notoc=$(median "$binary" --quiet --printer=out.pdf many/*.c)

rm -rf repo && mkdir repo && cp big.c repo/
git -C repo init -q && git -C repo add big.c
git -C repo -c user.name=b -c user.email=b@example.org commit -q -m big
# A line changed in every hundred.
awk 'NR % 100 == 0 { print "/* changed */ " $0; next } { print }' big.c > repo/big.c
changes=$(median "$binary" --quiet --changes --printer=out.pdf repo/big.c)
plain=$(median "$binary" --quiet --printer=out.pdf repo/big.c)
gitdiff=$(median git -C repo diff --no-color --no-ext-diff -U0 HEAD -- big.c)

pct() { echo "scale=1; ($1 - $2) * 100 / $2" | bc; }
echo "| what | with | without | cost |"
echo "|---|---|---|---|"
echo "| symbols in the outline, ${mb} MB of C ($((entries - 1)) entries) | ${symbols} s, ${symbols_kb} KB | ${files} s, ${files_kb} KB (\`--outline=files\`) | $(pct "$symbols" "$files") %, $((symbols_kb - files_kb)) KB |"
echo "| contents sheet, 200 files | ${toc} s | ${notoc} s | $(pct "$toc" "$notoc") % |"
echo "| changes in the margin, ${mb} MB, a line in 100 changed | ${changes} s | ${plain} s (git diff alone: ${gitdiff} s) | $(pct "$changes" "$plain") % ($(echo "scale=1; ($changes - $plain - $gitdiff) * 100 / $plain" | bc) % beyond git's time) |"
