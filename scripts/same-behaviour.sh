#!/bin/bash
# Runs two builds of vellumix on the same set of command lines and says
# whether they behave the same: standard output, standard error, exit
# status and every file a run leaves behind, byte for byte. The clock is
# held still (faketime, the wall clock stopped; the monotonic one runs so
# waits still end), so raw listings and documents compare exactly.
#
#   bash scripts/same-behaviour.sh OLD_DIR NEW_DIR
#
# Each DIR holds a built vellumix and its modules (a build folder, or a
# copy of one taken before a change). Prints one line per differing case
# and ends with a count; status 0 when every case agrees.
set -u
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd)
command -v faketime >/dev/null || { echo "faketime is needed (Debian: faketime)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixtures=$work/fixtures
mkdir -p "$fixtures/sub"
printf 'int main(void)\n{\n\treturn 0;\t/* done */\n}\n' > "$fixtures/hello.c"
printf 'x\ty\n' > "$fixtures/-n.c"
: > "$fixtures/empty.txt"
head -c 1500 /dev/zero | tr '\0' 'a' > "$fixtures/long.txt"
printf '\n' >> "$fixtures/long.txt"
for i in $(seq 1 120); do printf 'line %d\tend\r\n' "$i"; done > "$fixtures/many.asm"
printf 'caf\xe9 cr\xe8me\n\xc3\xa9t\xc3\xa9\n' > "$fixtures/mixed.txt"
printf '\xef\xbb\xbfutf8 \xe2\x82\xac \xe4\xb8\xad\n' > "$fixtures/bom.txt"
printf 'one\r two\0three\x1a after\n' > "$fixtures/controls.txt"
printf '#!/bin/sh\necho "hi $HOME" # note\nexit 0\n' > "$fixtures/script"
printf -- '--- a\n+++ b\n@@ -1 +1 @@\n-old\n+new\n' > "$fixtures/change.diff"
printf '%s\0%s\0' "$fixtures/hello.c" "$fixtures/empty.txt" > "$fixtures/list0"
cp "$fixtures/hello.c" "$fixtures/sub/a.c"
cp "$fixtures/hello.c" "$fixtures/sub/b.c"
real=()
for f in /usr/include/stdio.h /usr/include/x86_64-linux-gnu/sys/types.h \
         /usr/lib/python3*/json/decoder.py /usr/share/perl/5*/File/Basename.pm \
         /usr/share/cmake-*/Modules/FindThreads.cmake /etc/services; do
  [ -f "$f" ] && real+=("$f")
done

# One case a line: a name, then the arguments (word-split; @F@ is the
# fixtures folder, @R@ the real files, @O@ the case's output folder).
cases=$(cat <<'EOF'
help --help
version --version
none
only-options -n -w132
raw @F@/hello.c
raw-stdout --printer=- @F@/hello.c @F@/many.asm
raw-n-w --printer=- -n -w132 @F@/many.asm
raw-w500 --printer=- -w500 @F@/hello.c
raw-w-odd --printer=- -w65636 @F@/long.txt
raw-tabs --printer=- --tabs=3 @F@/many.asm @F@/hello.c
raw-pages --printer=- --pages=2,4- @F@/many.asm @F@/many.asm
raw-pages-past --printer=- --pages=40- @F@/many.asm
raw-title --printer=- --title=Hello @F@/hello.c
raw-quiet --printer=- --quiet @F@/hello.c @F@/missing.c
raw-missing --printer=- @F@/missing.c @F@/hello.c @F@/sub
raw-controls --printer=- @F@/controls.txt @F@/empty.txt @F@/long.txt
raw-wild --printer=- @F@/sub/*.c
raw-wild-quoted --printer=- '@F@/sub/*.c'
raw-dashdash --printer=- -- @F@/-n.c --help
raw-files0 --printer=- --files0-from=@F@/list0
raw-real --printer=- @R@
raw-file --printer=@O@/out.prn @F@/hello.c @F@/many.asm
raw-command --printer=|cat @F@/hello.c
bad-tabs --tabs=0 @F@/hello.c
bad-option --frobnicate @F@/hello.c
bad-printer --printer @F@/hello.c
bad-format --format=tiff @F@/hello.c
bad-paper --paper=a9 --printer=@O@/x.pdf @F@/hello.c
bad-font --font=NoSuchFontAtAll --printer=@O@/x.pdf @F@/hello.c
bad-highlight --highlight=cobol --printer=@O@/x.pdf @F@/hello.c
bad-title --title= @F@/hello.c
bad-pages --pages=0 @F@/hello.c
bad-encoding --encoding=ebcdic @F@/hello.c
no-dir --printer=@O@/no/such/dir/x.prn @F@/hello.c
pdf --printer=@O@/out.pdf @F@/hello.c @F@/many.asm
pdf-real --printer=@O@/out.pdf @R@
pdf-w132 --printer=@O@/out.pdf -w132 -n @R@
pdf-nup --printer=@O@/out.pdf --nup=2 @R@ @F@/long.txt
pdf-nup-break --printer=@O@/out.pdf --nup=2 --nup-file-break -w132 @R@
pdf-color --printer=@O@/out.pdf --color @F@/script @F@/change.diff @F@/hello.c
pdf-plain --printer=@O@/out.pdf --highlight=none --footer=none @F@/hello.c
pdf-lang --printer=@O@/out.pdf --highlight=PYTHON @F@/script
pdf-enc --printer=@O@/out.pdf @F@/mixed.txt @F@/bom.txt @F@/controls.txt
pdf-latin1 --printer=@O@/out.pdf --encoding=latin-1 @F@/mixed.txt
pdf-paper --printer=@O@/out.pdf --paper=letter --title=T @F@/hello.c
pdf-pages --printer=@O@/out.pdf --pages=2-3 @F@/many.asm @R@
pdf-empty --printer=@O@/out.pdf @F@/empty.txt
pdf-missing --printer=@O@/out.pdf @F@/missing.c
pdf-stdout --printer=- --format=pdf @F@/hello.c
ps --printer=@O@/out.ps @F@/hello.c @F@/many.asm
ps-real --printer=@O@/out.ps --color --nup=2 @R@
ps-format --printer=@O@/out.any --format=ps -w132 @F@/long.txt @F@/mixed.txt
ps-stdout --printer=- --format=ps @F@/hello.c
raw-format --printer=@O@/out.pdf --format=raw @F@/hello.c
cups-missing --printer=printer:no-such-queue-here @F@/hello.c
option-raw --option=sides=two-sided-long-edge --printer=- @F@/hello.c
help-after-wrong --bogus --tabs=0 --help
version-first --printer=- --version --help @F@/hello.c
help-after-dashdash --printer=- -- --help @F@/hello.c
help-value --help=all
wrong-twice --tabs=0 --bogus @F@/hello.c
wrong-after-dashdash --printer=- @F@/hello.c -- --bogus -n
letters-anywhere --printer=- @F@/hello.c -x - -w -n -w90 @F@/many.asm -w100
only-dashdash --
last-counts --printer=- --tabs=4 --tabs=7 --title=A --title=B @F@/hello.c
pdf-pause --printer=@O@/x.pdf -p --option=copies=2 @F@/hello.c
files0-missing --printer=- --files0-from=@F@/no-such-list
EOF
)

run_one() {  # dir label case-name args...
  local bin=$1 label=$2 name=$3; shift 3
  local out=$work/out/$name.$label
  mkdir -p "$out/files"
  local args=() a
  for a in "$@"; do
    case $a in
      @R@) args+=("${real[@]}") ;;
      *) a=${a//@F@/$fixtures}; args+=("${a//@O@/$out/files}") ;;
    esac
  done
  (cd "$out/files" && env -u VELLUMIX_PRINTER PAPERSIZE=a4 LC_ALL=C.UTF-8 \
     DONT_FAKE_MONOTONIC=1 faketime -f '2026-05-01 12:34:56' "$bin/vellumix" "${args[@]}" \
     < /dev/null > "$out/stdout" 2> "$out/stderr"; echo $? > "$out/status")
  # The output folder's name appears in messages; make it the same for both.
  sed -i "s|$out|OUT|g" "$out/stdout" "$out/stderr"
}

differ=0 total=0
while read -r name rest; do
  [ -n "$name" ] || continue
  total=$((total + 1))
  # shellcheck disable=SC2086
  set -f; set -- $rest; set +f
  args=("$@")
  run_one "$old" old "$name" "${args[@]}"
  run_one "$new" new "$name" "${args[@]}"
  a=$work/out/$name.old b=$work/out/$name.new
  if ! diff -r "$a" "$b" > /dev/null 2>&1; then
    differ=$((differ + 1))
    echo "differs: $name $rest"
    diff -r "$a" "$b" 2>&1 | head -n 6 | sed 's/^/    /'
  fi
done <<< "$cases"
echo "$((total - differ)) of $total command lines behave the same"
[ "$differ" -eq 0 ]
