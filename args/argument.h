#pragma once

#include <string>
#include <vector>

namespace vellumix {

// One entry of the argument list the run driver receives. Entry 0 is the
// program's name. A name made by the program's own wildcard expansion is
// always a file, never an option, whatever it starts with.
struct Argument {
  std::string text;
  bool from_expansion = false;
};

using ArgumentList = std::vector<Argument>;

}  // namespace vellumix
