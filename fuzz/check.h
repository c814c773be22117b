#pragma once

#include <cstdio>
#include <cstdlib>

namespace vellumix::fuzz {

// Stops the run with a message when an invariant does not hold, so the
// fuzzer keeps the input that broke it.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace vellumix::fuzz
