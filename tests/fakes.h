#pragma once

// The fakes are in tests/support/fakes.h; this header keeps the old name
// working for the tests that still include it (tests/run/driver_test.cc).
#include "tests/support/fakes.h"

namespace vellumix::testing {
using NarrowWidths = FakeWidths;
}  // namespace vellumix::testing
