#!/bin/sh
# Builds the Debian package, installs it on this machine, checks the
# installed program, its modules and manual page, and removes the package
# again, also when a check fails. Needs root (dpkg -i).
#   sh scripts/package-check.sh [BUILD_DIR]    (default: build)
# A BUILD_DIR that is not configured yet is configured without the tests.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
program=/usr/bin/vellumix
page=/usr/share/man/man1/vellumix.1.gz
completion=/usr/share/bash-completion/completions/vellumix

step() { printf '=== %s\n' "$*"; }
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "dpkg -i needs root"

if [ ! -f "$build/CMakeCache.txt" ]; then
  step "configure $build"
  cmake -S . -B "$build" -DVELLUMIX_TESTS=OFF
fi
step "build the package in $build"
cmake --build "$build" -j2
rm -f "$build"/vellumix_*.deb
(cd "$build" && cpack -G DEB)
set -- "$build"/vellumix_*.deb
[ -f "$1" ] || fail "cpack made no vellumix_*.deb in $build"
deb=$1
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

step "the modules and their libraries in $deb"
contents=$(dpkg-deb --contents "$deb")
for module in vellumix-documents.so vellumix-raster.so vellumix-cups.so; do
  echo "$contents" | grep -q "/lib/.*vellumix/$module\$" || fail "the package carries no $module"
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# The drawing and printing libraries are the modules' own: the package
# depends on them only if dpkg-shlibdeps saw the modules.
echo "$depends" | grep -q libcups2 || fail "the package does not depend on libcups2"
for lib in libharfbuzz-subset0 libdeflate0 libfreetype6 libfontconfig1; do
  echo "$depends" | grep -q "$lib" || fail "the package does not depend on $lib (the document writer's)"
done

step "lintian $deb"
if command -v lintian >/dev/null; then
  lintian --allow-root --fail-on error,warning "$deb" || fail "lintian found faults in the package"
else
  echo "lintian is not installed (Debian package lintian): skipped"
fi

work=$(mktemp -d)
installed=no
cleanup() {
  status=$?
  if [ "$installed" = yes ]; then
    step "remove the package"
    dpkg -r vellumix || status=1
    [ ! -e "$program" ] || { echo "FAIL: $program is still there" >&2; status=1; }
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step "install $deb"
installed=yes
dpkg -i "$deb"
dpkg -L vellumix

step "$program --version"
version=$("$program" --version)
echo "$version"
[ "$version" = "vellumix 2.01" ] || fail "--version printed \"$version\""

step "a real listing from the installed program"
printf 'int main(void)\n{\n\treturn 0;\n}\n' >"$work/hello.c"
out=$(cd "$work" && VELLUMIX_PRINTER="$work/printer.out" "$program" hello.c 2>"$work/err") ||
  fail "the listing ended with status $?: $(cat "$work/err")"
[ "$out" = 'Now printing "HELLO.C"...' ] || fail "standard output was \"$out\""
printf 'Printout of "HELLO.C"\r\nPrinted on ' >"$work/start"
head -c "$(wc -c <"$work/start")" "$work/printer.out" | cmp -s - "$work/start" ||
  fail "the printer output does not start with the header"
grep -q "$(printf '^0003:     return 0;\r$')" "$work/printer.out" ||
  fail "the printer output lacks the line \"0003:     return 0;\""
head -n 8 "$work/printer.out" | tr -d '\r'

step "a PDF drawn by the installed program (its documents module)"
(cd "$work" && VELLUMIX_PRINTER="$work/hello.pdf" "$program" --format=pdf hello.c \
  >/dev/null 2>"$work/err") || fail "the PDF run ended with status $?: $(cat "$work/err")"
[ "$(head -c 5 "$work/hello.pdf")" = "%PDF-" ] || fail "$work/hello.pdf is no PDF"
if command -v qpdf >/dev/null; then
  qpdf --check "$work/hello.pdf" >/dev/null || fail "qpdf finds faults in the PDF"
fi
if command -v pdftotext >/dev/null; then
  pdftotext "$work/hello.pdf" - | grep -q "return 0;" || fail "the PDF lacks the line \"return 0;\""
fi
ls -l "$work/hello.pdf"

step "/usr/share/doc/vellumix/copyright"
grep -q "^License: Expat" /usr/share/doc/vellumix/copyright ||
  fail "the package carries no MIT (Expat) copyright file"

step "$completion"
[ -f "$completion" ] || fail "the package carries no bash completion at $completion"
bash -c '. "$1" && complete -p vellumix' sh "$completion" ||
  fail "$completion does not set up a completion for vellumix"

step "man -l $page"
if [ ! -f "$page" ]; then
  grep -rs path-exclude /etc/dpkg/dpkg.cfg.d/ >&2 || true
  fail "$page was not installed (a dpkg path-exclude above?)"
fi
MANWIDTH=80 man -l "$page" | head -n 30
man vellumix >/dev/null || fail "man vellumix cannot find the page"
step "package check passed"
