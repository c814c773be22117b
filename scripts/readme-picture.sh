#!/bin/sh
# Makes the pictures in README.md: docs/example.c printed as a PDF by the
# given vellumix, page 1 rendered at 60 dpi: in plain type into
# docs/listing-page.png, and as a run draws it by default (syntax and
# footer) into docs/listing-syntax.png; the contents sheet of a run
# (--toc) into docs/listing-contents.png; example.c edited in a git
# repository made here, its changes in the margin (--changes), into
# docs/listing-changes.png; and the outline MuPDF reads from the default
# run's PDF (its definitions) into docs/listing-outline.txt.
# Needs pdftoppm (poppler-utils), git and mutool (mupdf-tools).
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

# The contents of a run of three files, changed at a time held still.
mkdir "$tmp/toc"
cp "$root/docs/example.c" "$root/CMakeLists.txt" "$root/scripts/readme-picture.sh" "$tmp/toc/"
touch -d '2026-12-01 14:03' "$tmp/toc/"*
(cd "$tmp/toc" && "$vellumix" --quiet --format=pdf --toc --printer="$tmp/contents.pdf" \
  example.c CMakeLists.txt readme-picture.sh missing.c 2>/dev/null) || true
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$tmp/contents.pdf" "$tmp/contents"
mv "$tmp/contents.png" "$root/docs/listing-contents.png"
echo "wrote $root/docs/listing-contents.png"

# example.c committed (by a fixed author at a fixed time, so the commit is
# the same everywhere), then a line changed, one added and two removed.
repo="$tmp/repo"
mkdir "$repo"
cp "$root/docs/example.c" "$repo/"
export GIT_AUTHOR_NAME=vellumix GIT_AUTHOR_EMAIL=vellumix@example.org
export GIT_COMMITTER_NAME=vellumix GIT_COMMITTER_EMAIL=vellumix@example.org
export GIT_AUTHOR_DATE='2026-12-01T14:03:00Z' GIT_COMMITTER_DATE='2026-12-01T14:03:00Z'
git -C "$repo" init -q
git -C "$repo" add example.c
git -C "$repo" -c commit.gpgsign=false commit -q -m "wc-lite"
sed -i -e 's/int ch, in_word = 0;/int ch, in_word = 0;  \/* 1 inside a word *\//' \
  -e '/c->words++;/a\
\t\t\tif (c->words == 1) c->lines += 0;' -e '19,20d' "$repo/example.c"
touch -d '2026-12-02 09:30' "$repo/example.c"
(cd "$repo" && "$vellumix" --quiet --format=pdf --changes --printer="$tmp/changes.pdf" example.c)
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$tmp/changes.pdf" "$tmp/changes"
mv "$tmp/changes.png" "$root/docs/listing-changes.png"
echo "wrote $root/docs/listing-changes.png"

# The outline of the default run, as a reader lists it.
(cd "$root/docs" && "$vellumix" --quiet --format=pdf --printer="$tmp/outline.pdf" example.c)
mutool show "$tmp/outline.pdf" outline | sed 's/\t#page=.*//; s/^[|+]//; s/\t/  /g' \
  > "$root/docs/listing-outline.txt"
echo "wrote $root/docs/listing-outline.txt"
