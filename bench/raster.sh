#!/usr/bin/env bash
# Benchmarks vellumix's raster pages (--format=pwg, urf) and prints a table:
# pages a second, bytes a page and peak resident memory, for the raster
# surface alone (raster_speed: full A4 listing pages with syntax styles and
# fold marks, one core, into a sink that only counts) at 300 and 600 dpi
# in each pixel type, and for the program printing a file to a .pwg file;
# then whether drawing stays at 20 pages a second or more at 600 dpi gray
# and the memory flat with the page count. See bench/README.md.
#
#   bench/raster.sh            200 pages a figure, a 3 MB file for the run
#   bench/raster.sh --quick    20 pages, a 0.2 MB file: checks that it works
#   --pages N      pages drawn for each figure of the surface        (200)
#   --mb MB        size of the C file the program prints             (3)
#   --work DIR     where the build and the files go (build-bench/)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
pages=200 mb=3 work=$root/build-bench
while [ $# -gt 0 ]; do
  case $1 in
    --quick) pages=20 mb=0.2 ;;
    --pages) pages=$2; shift ;;
    --mb) mb=$2; shift ;;
    --work) work=$2; shift ;;
    *) echo "usage: $0 [--quick] [--pages N] [--mb MB] [--work DIR]" >&2; exit 2 ;;
  esac
  shift
done
mkdir -p "$work"
work=$(cd "$work" && pwd)
export PAPERSIZE=a4

# The release build, with the surface's benchmark (a target of the tests'
# build), then what common.sh gives: the measure tool and the inputs.
build=$work/raster-release
echo "building the release binary and raster_speed in $build ..." >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELLUMIX_TESTS=ON \
  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON >/dev/null
cmake --build "$build" -j2 --target vellumix raster_speed >"$work/raster-build.log" 2>&1 ||
  { tail -n 20 "$work/raster-build.log" >&2; exit 1; }
binary=$build/vellumix
speed=$build/tests/render/raster_speed
. "$root/bench/common.sh"
made "file-${mb}MB.c" file "$mb"
input=$data/file-${mb}MB.c

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "| pages | pages a second | bytes a page | peak memory (MiB) |"
echo "|---|---:|---:|---:|"
for row in "pwg 300 gray" "pwg 600 gray" "pwg 300 black" "pwg 600 black" "pwg 600 colour" \
           "urf 600 gray" "urf 600 colour"; do
  set -- $row
  read -r rate bytes peak <<< "$("$speed" "$2" "$3" "$pages" "$1")"
  echo "| $1, $2 dpi, $3, $pages A4 pages | $rate | $bytes | $(mib "$peak") |"
  [ "$row" = "pwg 600 gray" ] && gray_rate=$rate && gray_peak=$peak
done
read -r rate _ few_peak <<< "$("$speed" 600 gray $((pages / 10 > 0 ? pages / 10 : 1)) pwg)"

# The whole program: the file drawn into a .pwg file at 600 dpi gray.
"$binary" --quiet --printer="$work/raster-pages.prn" --format=raw "$input" </dev/null
sheets=$(tr -cd '\f' <"$work/raster-pages.prn" | wc -c)
rm -f "$work/raster-run.pwg"
read -r seconds kib status _ <<< "$("$measure" -- "$binary" --quiet --highlight=auto \
  "--printer=$work/raster-run.pwg" "$input")"
[ "$status" = 0 ] || { echo "vellumix --printer=FILE.pwg failed (status $status)" >&2; exit 1; }
size=$(stat -c %s "$work/raster-run.pwg")
echo "| vellumix --printer=FILE.pwg, $mb MB of C, $sheets sheets | $(awk -v p="$sheets" -v s="$seconds" 'BEGIN { printf "%.1f", p / s }') | $((size / sheets)) | $(mib "$kib") |"
rm -f "$work/raster-run.pwg" "$work/raster-pages.prn"

echo
echo "| target | goal | value | verdict |"
echo "|---|---|---:|---|"
echo "| pages a second at 600 dpi gray, one core | >= 20 | $gray_rate | $(verdict ">= 20" "$gray_rate") |"
growth=$(awk -v a="$few_peak" -v b="$gray_peak" 'BEGIN { printf "%.1f", (b - a) / 1024 }')
echo "| peak memory, $pages pages against $((pages / 10 > 0 ? pages / 10 : 1)) (MiB more) | <= 1 | $growth | $(verdict "<= 1" "$growth") |"
echo "| peak memory at 600 dpi gray (MiB) | < 40 | $(mib "$gray_peak") | $(verdict "< 40" "$(mib "$gray_peak")") |"
