#!/bin/sh
# Every language's fixture printed by the built program as a PDF with its
# syntax drawn (the language chosen by the file's name), and read back by
# pdftotext: each run must end well and the document hold the fixture's
# text. Catches a language that breaks the drawing, not how it looks.
#   drawn_fixtures.sh VELLUMIX FIXTURES WORK
set -eu
program="$1"
fixtures="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
status=0
count=0
for file in "$fixtures"/*; do
  case "$file" in *.classes) continue ;; esac
  name=$(basename "$file")
  count=$((count + 1))
  if ! "$program" --quiet --color --format=pdf --printer="$work/$name.pdf" "$file" \
      >"$work/$name.out" 2>&1; then
    echo "$name: the run failed: $(cat "$work/$name.out")" >&2
    status=1
    continue
  fi
  # Runs of blanks as one: a reader places words after a change of face
  # by their position, not by counting blanks.
  pdftotext -layout "$work/$name.pdf" - | tr -s ' ' >"$work/$name.txt"
  # Each non-blank line's first words, as the listing shows them.
  while IFS= read -r line; do
    words=$(printf '%s' "$line" | tr -s ' ' | sed 's/^ //' | cut -c1-16)
    [ -n "$words" ] || continue
    if ! grep -qF -- "$words" "$work/$name.txt"; then
      echo "$name: \"$words\" is not in the document" >&2
      status=1
    fi
  done <"$file"
done
[ "$count" -ge 28 ] || { echo "only $count fixtures" >&2; exit 1; }
exit "$status"
