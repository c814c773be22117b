#!/bin/sh
# The house's one rule, checked on the sources: each folder includes only
# itself and the folders below it, so no include runs back up and there is
# no circle. run/ is the driver: only main.cc, modules/ and the tests may
# include it. Prints every include that breaks the rule; status 1 if any.
#   sh tests/house/includes.sh SOURCE_DIR
set -u
cd "${1:-.}" || exit 2

# A folder, then the folders it may include besides itself, lowest first.
rules='text
ports text
listing ports text
syntax text
args
pages listing syntax ports text
run pages listing syntax args ports text
os pages listing args ports text
render os pages listing syntax ports text
printers render os pages listing ports text
modules run printers render os pages listing ports text'

bad=0
echo "$rules" | while read -r room allowed; do
  [ -d "$room" ] || { echo "no folder $room/"; exit 1; }
  for file in $(find "$room" -name '*.h' -o -name '*.cc'); do
    grep -o '^#include "[a-z_0-9]*/' "$file" | sed 's/^#include "//; s#/$##' | sort -u |
    while read -r used; do
      case " $room $allowed " in
        *" $used "*) ;;
        *) echo "$file includes $used/, which $room/ may not"; exit 1 ;;
      esac
    done || bad=1
  done
  [ "$bad" -eq 0 ] || exit 1
done || { echo "the house has an include that runs back up"; exit 1; }

# Every folder of code is in the table above (a new one must take its place).
for room in $(ls -d */ | tr -d /); do
  case $room in
    tests|fuzz|bench|build*|cmake|docs|packaging|scripts) continue ;;
  esac
  find "$room" -name '*.cc' -o -name '*.h' | grep -q . || continue
  echo "$rules" | cut -d' ' -f1 | grep -qx "$room" || { echo "$room/ has no place in the house"; exit 1; }
done
echo "every include of $(echo "$rules" | wc -l) folders runs down"
