#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "listing/settings.h"
#include "args/argument.h"

namespace vellumix {

// The value of a "-w" option from the text after the letter: blanks and
// tabs skipped, an optional sign, then decimal digits up to the first other
// character. The result is limited to 80..500, however large the number.
//
//   ""  -> 80     "132x" -> 132    "1000" -> 500    "-5" -> 80
//   "40" -> 80    " +90" -> 90     "99999999999" -> 500
int parse_width(std::string_view text);

struct OptionScan {
  Settings settings;
  std::vector<std::size_t> file_args;  // positions in the argument list, in order
};

// Visits arguments 1..n once. A typed argument whose first character is one
// of switch_chars is an option and only its second character counts: "n"
// numbering off, "p" pause per page, "w" page width; anything else is an
// ignored option. A typed "--" ends the options: it is dropped, and every
// later argument is a file argument, whatever it starts with. Every other
// argument, the empty one and every name from the wildcard expansion
// included, is a file argument. Options apply to all files wherever they
// stand; of several -w the last counts.
OptionScan scan_options(const ArgumentList& args, std::string_view switch_chars);

// What the user asked for, decided before anything is written or opened.
enum class Request { print, help, version };

// The first typed "--help" or "--version" among arguments 1..n, before any
// typed "--", wins; otherwise the run prints. Names from the wildcard
// expansion never count, and after "--" both are plain file names.
Request find_request(const ArgumentList& args);

}  // namespace vellumix
