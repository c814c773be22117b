#!/bin/sh
# Checks the manual page as a reader gets it:
#   sh check.sh PAGE [PROGRAM]
# groff and man must format PAGE without a single warning, the page must
# have the sections a reader looks for, its version must be the one that
# PROGRAM --version prints and its exit statuses the ones PROGRAM --help
# lists. Ends with 77 (skipped) where groff or man
# is not installed.
set -u
page=$1
program=${2:-}

for tool in groff man; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (Debian: groff-base, man-db)"
    exit 77
  fi
done

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed"
[ -z "$warnings" ] || fail "groff -man -ww warns:
$warnings"

# man formats for 80 columns when its output is not a terminal; say so, so
# that the check does not depend on where it runs.
rendered=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"${TMPDIR:-/tmp}/man-check.$$")
man_status=$?
warnings=$(cat "${TMPDIR:-/tmp}/man-check.$$")
rm -f "${TMPDIR:-/tmp}/man-check.$$"
[ "$man_status" -eq 0 ] || fail "man -l ended with status $man_status"
[ -z "$warnings" ] || fail "man --warnings warns:
$warnings"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  printf '%s\n' "$rendered" | grep -qx "$section" || fail "no section $section"
done

if [ -n "$program" ]; then
  version=$("$program" --version)
  page_version=$(sed -n 's/^\.TH [^"]*"\([^"]*\)".*/\1/p' "$page")
  [ "$version" = "$page_version" ] ||
    fail "the page is for \"$page_version\", the program says \"$version\""
fi

# The statuses the page explains are exactly those that --help lists.
if [ -n "$program" ]; then
  help_statuses=$("$program" --help | sed -n '/^Exit status:/,$p' |
    grep -oE '^  [0-9]+ ' | tr -d ' ' | tr '\n' ' ')
  page_statuses=$(awk '/^\.SH/ { in_section = ($0 == ".SH EXIT STATUS") }
    in_section && tag && /^\.B [0-9]+$/ { printf "%s ", $2 }
    { tag = ($0 == ".TP") }' "$page")
  [ -n "$help_statuses" ] || fail "--help lists no exit statuses"
  [ "$help_statuses" = "$page_statuses" ] ||
    fail "--help lists the statuses \"$help_statuses\", the page \"$page_statuses\""
fi

# Every long option --help lists has its entry on the page, and the page
# has no entry for an option the program does not know.
if [ -n "$program" ]; then
  help_options=$("$program" --help | grep -oE '^  --[a-z0-9-]+' | sed 's/^  //' | sort -u |
    tr '\n' ' ')
  page_options=$(grep -E '^\.BI? \\-\\-[a-z]' "$page" | sed 's/\\-/-/g' |
    grep -oE '^\.BI? --[a-z0-9-]+' | sed 's/^\.BI* //' | sort -u | tr '\n' ' ')
  [ -n "$help_options" ] || fail "--help lists no long options"
  [ "$help_options" = "$page_options" ] ||
    fail "--help lists the long options \"$help_options\", the page \"$page_options\""
fi

# The synopsis shows every long option a run takes (all but --help and
# --version, which have lines of their own).
if [ -n "$program" ]; then
  synopsis_options=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$page" | sed 's/\\-/-/g' |
    grep -oE '\\fB--[a-z0-9-]+' | sed 's/^\\fB//' | sort -u | tr '\n' ' ')
  run_options=$(printf '%s\n' $help_options | grep -vxE -- '--help|--version' | tr '\n' ' ')
  [ "$synopsis_options" = "$run_options" ] ||
    fail "the synopsis shows the long options \"$synopsis_options\", --help lists \"$run_options\""
fi

# The languages --highlight takes, as --help lists them under it, are those
# the page's --highlight entry names, in the same order.
if [ -n "$program" ]; then
  help_languages=$("$program" --help | sed -n '/^  --highlight=/,/\[Default/p' |
    sed -n '/one of:$/,/\[Default/p' | sed '1d;$d' | sed 's/or one of the aliases://' |
    tr -s ' \n' '  ' | sed 's/^ //;s/ $//')
  page_languages=$(awk '/^\.TP/ { entry = 0 }
    /^\.BI \\-\\-highlight= / { entry = 1 }
    entry && / one of$/ { listing = 1; next }
    listing && /^\.BR? [a-z]/ { sub(/^\.BR? /, ""); sub(/ .*$/, ""); printf "%s ", $0; next }
    listing && !/^\.BR? / && !/^and$/ && !/^or one of the aliases$/ { listing = 0 }' "$page" |
    sed 's/ $//')
  [ -n "$help_languages" ] || fail "--help lists no languages under --highlight"
  [ "$help_languages" = "$page_languages" ] ||
    fail "--help lists the languages \"$help_languages\", the page \"$page_languages\""
fi

[ "$status" -eq 0 ] && echo "manual page: no warnings, all sections, the statuses and long options of --help, a synopsis of them all, the languages of --highlight"
exit "$status"
