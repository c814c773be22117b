#pragma once

#include <string>

namespace vellumix::testing {

// The bytes of a file in tests/support/fixtures, where the texts the
// program shows of itself are kept exactly as it prints them on POSIX
// (LF line ends):
//   banner.txt  the banner every printing run starts standard error with
//   usage.txt   the usage a run without arguments shows, which --help
//               opens with
// Throws std::runtime_error, naming the file, when it cannot be read.
std::string fixture_text(const std::string& name);

}  // namespace vellumix::testing
