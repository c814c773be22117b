#pragma once

#include <string_view>

namespace vellumix {

// Sets up the process before anything else runs. On POSIX a broken pipe
// must not end the run in the middle of a page, so SIGPIPE is ignored and
// writes report the error instead.
void prepare_process();

// The characters that start an option on this system.
std::string_view option_switch_chars();

}  // namespace vellumix
