# What both benchmarks share, sourced by bench/run.sh and bench/pdf.sh once
# they have set root, work and binary (empty: build the release binary):
# say MESSAGE, the binary, the measure and make_corpus tools ($measure,
# $work/make_corpus), made NAME MODE SIZE, which makes an input in $data
# once and keeps it, and target, which prints a row of the Targets table.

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

# pieces FILE N DIR: FILE cut at line ends into N files DIR/NNNNN.c, once,
# and their bytes joined again in DIR.c (the same bytes as FILE).
pieces() {
  if [ "$(cat "$3.done" 2>/dev/null)" != "$generator" ]; then
    say "cutting $(basename "$1") into $2 files ..."
    rm -rf "$3" "$3.c"
    mkdir -p "$3"
    (cd "$3" && split -n "l/$2" -a 5 -d --additional-suffix=.c "$1" "")
    cat "$3"/*.c >"$3.c"
    echo "$generator" >"$3.done"
  fi
}

# --- the targets ------------------------------------------------------------
# verdict GOAL VALUE: "met" or "missed". GOAL is "<= X", "< X", ">= X",
# "A .. B" or "within X%" (VALUE then a signed percentage); a goal in
# parentheses, a second view of the same target, is judged alike.
verdict() {
  awk -v goal="$1" -v value="$2" 'BEGIN {
    gsub(/[()%]/, "", goal); gsub(/[%+]/, "", value)
    split(goal, g, " "); v = value + 0
    if (g[1] == "<=") ok = v <= g[2] + 0
    else if (g[1] == "<") ok = v < g[2] + 0
    else if (g[1] == ">=") ok = v >= g[2] + 0
    else if (g[1] == "within") ok = (v < 0 ? -v : v) <= g[2] + 0
    else if (g[2] == "..") ok = v >= g[1] + 0 && v <= g[3] + 0
    else { print "?"; exit }
    print ok ? "met" : "missed" }'
}
# target LABEL GOAL MEASURED [RESULT]: a row of the Targets table, its
# result "met" or "missed" by the goal unless RESULT says otherwise (a
# figure that could not be measured, one with no goal of its own). A
# target that is missed is a figure like any other: the run still ends
# well.
target() {
  echo "| $1 | $2 | $3 | ${4:-$(verdict "$2" "$3")} |"
}
