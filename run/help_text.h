#pragma once

#include <string>
#include <string_view>

namespace vellumix {

// The texts the program shows of itself, each ending in its line end.

// The two lines and the blank line every printing run starts with on
// standard error (left out with --quiet).
std::string banner_text();
// The short usage, shown when no arguments are given.
std::string_view usage_text();
// --help: the usage, the long options, the printer forms this system
// offers (printer_help) and the exit statuses.
std::string help_text(std::string_view printer_help);
// --version: "vellumix 2.01".
std::string version_text();

}  // namespace vellumix
