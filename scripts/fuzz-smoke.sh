#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz/ and runs each for a
# short fixed time on a copy of its seed corpus. Any finding (a crash, a
# broken invariant, a leak, a hang) fails the script; the input that caused
# it is kept in build-fuzz/findings/<target>/.
#   sh scripts/fuzz-smoke.sh              30 seconds a target
#   FUZZ_SECONDS=300 sh scripts/fuzz-smoke.sh
set -eu
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-30}"
cxx="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$cxx" ]; then
  echo "fuzz-smoke: clang++ not found (Debian: clang-14 libclang-rt-14-dev)" >&2
  exit 1
fi

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLUMIX_FUZZ=ON -DVELLUMIX_TESTS=OFF
cmake --build build-fuzz -j2 --target listing_fuzz width_fuzz split_fuzz expand_fuzz directory_fuzz \
  drawn_fuzz document_fuzz syntax_fuzz

status=0
# fontconfig keeps part of its configuration in memory it never frees.
LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0"
export LSAN_OPTIONS
for target in listing width split expand directory drawn document syntax; do
  work="build-fuzz/run/$target"
  findings="build-fuzz/findings/$target"
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  cp fuzz/corpus/"$target"/* "$work"/
  echo "=== $target: $seconds s ==="
  if ! "build-fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work"; then
    echo "fuzz-smoke: $target found a fault; the input is in $findings/" >&2
    status=1
  fi
done
exit "$status"
