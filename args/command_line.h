#pragma once

#include <string_view>

#include "args/argument.h"
#include "args/directory_search.h"

namespace vellumix {

// A command line that arrives as one text, as Windows hands it over: the
// program's name first, then the argument text.
struct CommandLineParts {
  std::string_view program_name;  // its double quotes still in place
  std::string_view arguments;     // everything after the name
};

// The name runs to the first blank or tab outside double quotes; a double
// quote opens or closes a stretch in it and backslashes mean nothing there.
//   "C:\Program Files\vellumix.exe" -n *.C  -> name up to the second quote
CommandLineParts split_off_program_name(std::string_view line);

// The run driver's argument list from such a line: the name, without its
// double quotes, is entry 0, taken whole; the argument text is split into
// words and the unquoted patterns among them are expanded (see args/split.h
// and args/expand.h). Throws std::bad_alloc when memory runs out.
ArgumentList arguments_from_command_line(std::string_view line, DirectorySearch& search);

}  // namespace vellumix
