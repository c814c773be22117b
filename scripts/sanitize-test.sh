#!/bin/sh
# Builds the program and the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs it; any finding fails.
# Tests labelled "large" (the 3 GiB file: minutes under the sanitizers) are
# left out; the normal build runs them.
#   sh scripts/sanitize-test.sh [extra ctest arguments]
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-deps.sh test
cmake -S . -B build-asan -DVELLUMIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-asan -j2

# Stop at the first error, with a stack; leaks count as errors too.
ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0"
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
ctest --test-dir build-asan --output-on-failure -LE large "$@"
