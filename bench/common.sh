# What both benchmarks share, sourced by bench/run.sh and bench/pdf.sh once
# they have set root, work and binary (empty: build the release binary):
# say MESSAGE, the binary, the measure and make_corpus tools ($measure,
# $work/make_corpus), and made NAME MODE SIZE, which makes an input in
# $data once and keeps it.

say() { echo "$@" >&2; }

# --- the binary and the two helper tools -----------------------------------
if [ -z "$binary" ]; then
  say "building the release binary in $work/release ..."
  cmake -S "$root" -B "$work/release" -DCMAKE_BUILD_TYPE=Release -DVELLUMIX_TESTS=OFF \
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON >/dev/null
  cmake --build "$work/release" -j2 >/dev/null
  binary=$work/release/vellumix
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

tool() {  # builds bench/$1.cc into $work/$1 when it is missing or older
  if [ ! -x "$work/$1" ] || [ "$root/bench/$1.cc" -nt "$work/$1" ]; then
    "${CXX:-c++}" -std=c++17 -O2 -o "$work/$1" "$root/bench/$1.cc"
  fi
}
tool measure
tool make_corpus
measure=$work/measure

# --- the inputs, made once and kept -----------------------------------------
data=$work/data
mkdir -p "$data"
# The .done stamp holds the generator's checksum: a changed generator
# makes the input again.
generator=$(cksum <"$root/bench/make_corpus.cc")
made() {  # made NAME MODE SIZE: makes $data/NAME unless it is there already
  if [ "$(cat "$data/$1.done" 2>/dev/null)" != "$generator" ]; then
    say "making $1 ..."
    rm -rf "${data:?}/$1"
    "$work/make_corpus" "$2" "$data/$1" "$3"
    echo "$generator" >"$data/$1.done"
  fi
}
