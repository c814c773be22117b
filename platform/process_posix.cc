#include <csignal>

#include "platform/process.h"

namespace vellumix {

void prepare_process() { std::signal(SIGPIPE, SIG_IGN); }

// A leading "/" is a path on POSIX, so only "-" starts an option.
std::string_view option_switch_chars() { return "-"; }

}  // namespace vellumix
