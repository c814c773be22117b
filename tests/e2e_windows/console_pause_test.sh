#!/bin/sh
# The pause on a real console: wine gives a program started on a terminal
# a console of its own, so the Windows key read runs for real here. A
# pseudo-terminal from script(1) plays the user:
#   - one key answers one pause, an arrow key (several bytes on a terminal,
#     one key press on the console) included;
#   - the keys are not echoed;
#   - each page has reached the printer before the prompt after it.
#   sh console_pause_test.sh path/to/vellumix.exe
# Exit status 77 (skipped) without script(1) or wine.
set -u
program=$1
command -v script >/dev/null 2>&1 && command -v wine >/dev/null 2>&1 || exit 77

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
i=1
while [ $i -le 120 ]; do echo "line $i"; i=$((i + 1)); done >A.C
export VELLUMIX_PRINTER=printer.out

prompts() { grep -o 'Press any key' screen.txt 2>/dev/null | wc -l; }
pages() { cat printer.out 2>/dev/null | grep -c 'Page: '; }

# Waits up to 60 s for the n-th prompt; then checks, a second later, that
# no further prompt came and how many pages the printer holds.
await_prompt() {
  n=$1 tries=0
  while [ "$(prompts)" -lt "$n" ] && [ $tries -lt 600 ]; do sleep 0.1; tries=$((tries + 1)); done
  sleep 1
  echo "prompt $n: $(prompts) prompts, $(pages) pages printed" >>steps.txt
}

# The user: answers each prompt with one key, q for the last.
user() {
  await_prompt 1; printf '\033[A'
  await_prompt 2; printf 'z'
  await_prompt 3; printf 'q'
  tries=0
  while [ ! -e done ] && [ $tries -lt 300 ]; do sleep 0.1; tries=$((tries + 1)); done
}

user | script -qefc "wine '$program' -p A.C; echo \"status \$?\" >status.txt" screen.txt \
  >/dev/null 2>&1 &
runner=$!
tries=0
while [ ! -e status.txt ] && [ $tries -lt 1200 ]; do sleep 0.1; tries=$((tries + 1)); done
sleep 0.2
touch done
wait $runner

expected="prompt 1: 1 prompts, 0 pages printed
prompt 2: 2 prompts, 1 pages printed
prompt 3: 3 prompts, 2 pages printed"
failed=0
if [ "$(cat steps.txt 2>/dev/null)" != "$expected" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$(cat steps.txt 2>/dev/null)"
  failed=1
fi
if [ "$(cat status.txt 2>/dev/null)" != "status 0" ]; then
  echo "the program did not end with status 0: $(cat status.txt 2>/dev/null)"
  failed=1
fi
if [ "$(pages)" -ne 3 ]; then echo "the printer holds $(pages) pages, not 3"; failed=1; fi
# The program's own output: script(1) adds lines of its own around it.
if sed -n '/VELLUMIX (v/,/^Script done/p' screen.txt | grep -v '^Script done' | grep -q '[qz]'; then echo "a key was echoed"; failed=1; fi
[ $failed -eq 0 ] || { echo "--- screen:"; cat screen.txt; }
exit $failed
