#!/bin/sh
# Makes the pictures in README.md: docs/example.c printed as a PDF by the
# given vellumix, page 1 rendered at 60 dpi: in plain type into
# docs/listing-page.png, and as a run draws it by default (syntax and
# footer) into docs/listing-syntax.png.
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
picture() {  # picture NAME OPTION...: page 1 of example.c into docs/NAME.png
  name=$1
  shift
  (cd "$root/docs" && "$vellumix" --quiet --format=pdf --printer="$tmp/$name.pdf" "$@" example.c)
  pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$tmp/$name.pdf" "$tmp/$name"
  mv "$tmp/$name.png" "$root/docs/$name.png"
  echo "wrote $root/docs/$name.png"
}
picture listing-page --highlight=none --footer=none
picture listing-syntax
