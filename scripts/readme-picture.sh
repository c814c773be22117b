#!/bin/sh
# Makes the picture in README.md: docs/example.c printed as a PDF by the
# given vellumix, page 1 rendered at 60 dpi into docs/listing-page.png.
# Needs pdftoppm (poppler-utils).
#   scripts/readme-picture.sh [VELLUMIX]     default: build/vellumix
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
vellumix=${1:-$root/build/vellumix}
case $vellumix in
  /*) ;;
  */*) vellumix=$PWD/$vellumix ;;  # still found after the cd below
esac
# A4 here and everywhere, so the picture is the same on every machine.
PAPERSIZE=a4
export PAPERSIZE

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' HUP INT TERM

# Printed from docs/, so the header names the file and not the path.
(cd "$root/docs" && "$vellumix" --quiet --format=pdf --printer="$tmp/listing.pdf" example.c)
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$tmp/listing.pdf" "$tmp/page"
mv "$tmp/page.png" "$root/docs/listing-page.png"
echo "wrote $root/docs/listing-page.png"
