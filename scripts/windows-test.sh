#!/bin/sh
# Builds the Windows program with MinGW-w64 in build-windows/ and runs its
# unit tests and end-to-end suite under wine.
#   sh scripts/windows-test.sh
# Needs the Debian packages cmake make g++-mingw-w64-x86-64 wine wine64
# googletest (sh scripts/install-deps.sh windows installs what is missing).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-windows"

# A prefix of our own, no display, no debug chatter. Everything that may
# leave a wineserver behind runs with its standard streams on /dev/null: a
# persistent server that inherited a pipe would keep it open, and whatever
# reads that pipe (ctest, a CI log) would wait for ever.
export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=-all
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

stop_wine() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
}
trap stop_wine EXIT
trap 'exit 130' INT TERM

mkdir -p "$WINEPREFIX"
stop_wine  # one left over from an interrupted run
wineserver -p </dev/null >/dev/null 2>&1
wineboot --init </dev/null >/dev/null 2>&1

# The device lpt1 is a file here, so the default printer is tested for real.
lpt1="$build/lpt1.out"
: >"$lpt1"
ln -sfn "$lpt1" "$WINEPREFIX/dosdevices/lpt1"
export VELLUMIX_E2E_LPT1="$lpt1"

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure </dev/null

# The README's line for trying a command line, run exactly as written, from
# the top of the repository.
line=$(sed -n '/<!-- windows-run-line -->/,/^```$/p' "$root/README.md" | sed -n '3p')
[ -n "$line" ] || { echo "FAIL: no Windows run line in README.md" >&2; exit 1; }
: >"$lpt1"
(cd "$root" && sh -c "$line") </dev/null >"$build/readme-line.out" 2>&1 ||
  { echo "FAIL: the README's Windows line ended with status $?:" >&2; cat "$build/readme-line.out" >&2; exit 1; }
grep -q 'Printout of "README.MD"' "$lpt1" ||
  { echo "FAIL: the README's Windows line printed no listing of README.MD" >&2; exit 1; }
echo "README Windows line: passed"
