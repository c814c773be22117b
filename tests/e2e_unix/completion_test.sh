#!/bin/bash
# Drives the bash completion of vellumix the way bash does (COMP_WORDS,
# COMP_CWORD and the word, its quotes removed, as $2) and checks what it
# offers; then checks that it offers exactly the long options that
# `vellumix --help` shows.
#   bash completion_test.sh COMPLETION_SCRIPT VELLUMIX_BINARY
set -u
script=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
failures=0

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

# shellcheck source=/dev/null
. "$script" || { echo "FAIL: cannot source $script" >&2; exit 1; }

registered=$(complete -p vellumix 2>/dev/null)
function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$registered")
[ -n "$function" ] || { echo "FAIL: \"$script\" registers no function for vellumix: $registered" >&2; exit 1; }

# compopt works only while bash is completing; this one notes what is asked.
options_asked=
compopt() {
  while [ $# -gt 0 ]; do
    case $1 in
      -o) options_asked+=" $2"; shift 2 ;;
      *) shift ;;
    esac
  done
}

# offers WORD... : runs the completion with the last word as the one being
# completed and sets `offered` to the sorted replies, one a line.
offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  local word=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  # A word break character on its own is no part of the word completed.
  [[ $word == = ]] && word=
  COMPREPLY=()
  options_asked=
  "$function" vellumix "$word" "$prev"
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)
}

# expect DESCRIPTION EXPECTED [ASKED]: EXPECTED is one reply a line; ASKED,
# when given, a compopt option that must have been asked for.
expect() {
  if [ "$offered" != "$2" ]; then
    fail "$1: offered [${offered//$'\n'/ }], expected [${2//$'\n'/ }]"
  fi
  if [ $# -ge 3 ] && [[ " $options_asked " != *" $3 "* ]]; then
    fail "$1: did not ask for compopt -o $3 (asked:$options_asked)"
  fi
}

lines() { printf '%s\n' "$@" | LC_ALL=C sort; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch 'my file.c' list0 list1 -- --tabs.txt
mkdir sub

# --- long option names
offers vellumix --
expect "all long options" "$(lines --printer= --files0-from= --tabs= --quiet --format= --paper= \
  --font= --encoding= --option= --no-wait --pages= --title= --highlight= --color --nup= \
  --nup-file-break --footer= --outline= --changes --changes-only --toc --help --version)"
offers vellumix a.c --t
expect "--t" "$(lines --tabs= --title= --toc)"
offers vellumix a.c --ta
expect "--ta" "--tabs=" nospace
offers vellumix --q
expect "--q" "--quiet"
offers vellumix --fi
expect "--fi" "--files0-from=" nospace
offers vellumix --f
expect "--f" "$(lines --files0-from= --font= --footer= --format=)"
offers vellumix --hi
expect "--hi" "--highlight=" nospace
offers vellumix --c
expect "--c" "$(lines --changes --changes-only --color)"
offers vellumix --nu
expect "--nu" "$(lines --nup= --nup-file-break)"
offers vellumix --nup-
expect "--nup-" "--nup-file-break"
offers vellumix --x
expect "an unknown name" ""

# --- values, with "=" in COMP_WORDBREAKS: "--tabs=3" is "--tabs" "=" "3"
all_tabs=$(lines $(seq 1 32))
offers vellumix --tabs =
expect "--tabs= (split)" "$all_tabs"
offers vellumix --tabs = 3
expect "--tabs=3 (split)" "$(lines 3 30 31 32)"
offers vellumix --tabs = 9
expect "--tabs=9 (split)" "9"
offers vellumix --tabs = 0
expect "--tabs=0 (split)" ""
offers vellumix --files0-from =
expect "--files0-from= (split)" "$(lines - --tabs.txt list0 list1 'my file.c' sub)" filenames
offers vellumix --files0-from = l
expect "--files0-from=l (split)" "$(lines list0 list1)" filenames
offers vellumix --files0-from = -
expect "--files0-from=- (split)" "$(lines - --tabs.txt)"
# The CUPS printers come from lpstat -e; here a stand-in names one.
lpstat() { [[ $1 == -e ]] && echo office; }
offers vellumix --printer =
expect "--printer= (split)" "$(lines --tabs.txt list0 list1 'my file.c' sub printer:office printer:)" filenames
offers vellumix --printer = printer:o
expect "--printer=printer:o (split)" "printer:office" filenames
offers vellumix --printer = s
expect "--printer=s (split)" "sub" filenames

offers vellumix --format = p
expect "--format=p (split)" "$(lines pdf ps pwg)"
offers vellumix --paper = a
expect "--paper=a (split)" "$(lines a3 a4 a5)"
offers vellumix --encoding = c
expect "--encoding=c (split)" "$(lines cp1252 cp437)"
offers vellumix --highlight = p
expect "--highlight=p (split)" "$(lines pascal patch perl py python python3)"
offers vellumix --highlight = n
expect "--highlight=n (split)" "none"
offers vellumix --nup =
expect "--nup= (split)" "$(lines 1 2)"
offers vellumix --nup = 3
expect "--nup=3 (split)" ""
offers vellumix --footer =
expect "--footer= (split)" "$(lines full none)"
if command -v fc-list >/dev/null; then
  offers vellumix --font = "DejaVu Sans M"
  expect "--font=DejaVu Sans M (split)" "DejaVu Sans Mono"
fi

# --- values without "=" in COMP_WORDBREAKS: one word
offers vellumix --tabs=
expect "--tabs= (one word)" "$(for n in $(seq 1 32); do echo "--tabs=$n"; done | LC_ALL=C sort)"
offers vellumix --tabs=3
expect "--tabs=3 (one word)" "$(lines --tabs=3 --tabs=30 --tabs=31 --tabs=32)"
offers vellumix --files0-from=
expect "--files0-from= (one word)" "$(lines --files0-from=- --files0-from=--tabs.txt \
  --files0-from=list0 --files0-from=list1 '--files0-from=my file.c' --files0-from=sub/)"
offers vellumix --printer=s
expect "--printer=s (one word)" "--printer=sub/" nospace
offers vellumix --printer=-
expect "--printer=- (one word)" "--printer=--tabs.txt"
offers vellumix --highlight=c
expect "--highlight=c (one word)" "$(lines --highlight=c --highlight=c++ --highlight=cmake \
  --highlight=cpp --highlight=csharp --highlight=css --highlight=cxx)"
offers vellumix --footer=n
expect "--footer=n (one word)" "--footer=none"

# --- file names elsewhere, and after "--" even those that look like options
offers vellumix ""
expect "an empty word" "$(lines --tabs.txt list0 list1 'my file.c' sub)" filenames
offers vellumix -n my
expect "a name with a blank" "my file.c" filenames
offers vellumix -- --t
expect "after --" "--tabs.txt" filenames
offers vellumix -- a.c --
expect "after --, \"--\"" "--tabs.txt"
offers vellumix -n -
expect "\"-\", standard input, beside the names" "$(lines - --tabs.txt)"
offers vellumix -- -
expect "\"-\" after --" "$(lines - --tabs.txt)"

# --- --help and the completion name the same long options
help=$("$program" --help) || fail "vellumix --help ended with status $?"
mapfile -t in_help < <(grep -o -e '--[a-z][a-z0-9-]*=\?' <<<"$help" | LC_ALL=C sort -u)
[ ${#in_help[@]} -ge 6 ] || fail "vellumix --help names only ${#in_help[@]} long options"
offers vellumix --
mapfile -t completed <<<"$offered"
names() { printf '%s\n' "$@" | sed 's/=$//' | LC_ALL=C sort -u; }
[ "$(names "${in_help[@]}")" = "$(names "${completed[@]}")" ] ||
  fail "help names [$(names "${in_help[@]}" | tr '\n' ' ')]," \
    "the completion [$(names "${completed[@]}" | tr '\n' ' ')]"
# An option --help shows with "=VALUE" is offered with its "=", any other without.
for option in "${completed[@]}"; do
  if grep -q -e "${option%=}=" <<<"$help"; then
    [[ $option == *= ]] || fail "--help gives ${option%=} a value, the completion offers \"$option\""
  else
    [[ $option != *= ]] || fail "--help gives ${option%=} no value, the completion offers \"$option\""
  fi
done

# --highlight= offers auto, none and exactly the languages --help lists.
help_languages=$(sed -n '/^  --highlight=/,/\[Default/p' <<<"$help" | sed -n '/one of:$/,/\[Default/p' |
  sed '1d;$d' | sed 's/or one of the aliases://')
[ -n "$help_languages" ] || fail "vellumix --help lists no languages under --highlight"
offers vellumix --highlight =
# shellcheck disable=SC2086 # one language a word
expect "--highlight= (split), against --help" "$(lines auto none $help_languages)"

if [ "$failures" -ne 0 ]; then
  echo "$failures completion check(s) failed" >&2
  exit 1
fi
echo "completion checks passed"
