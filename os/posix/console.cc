#include <unistd.h>

#include "os/console.h"
#include "os/posix/write_all.h"

namespace vellumix {

// A console that cannot take the text is no reason to stop the run.
void StdConsole::out(std::string_view text) {
  write_all(STDOUT_FILENO, text.data(), text.size());
}

void StdConsole::err(std::string_view text) {
  write_all(STDERR_FILENO, text.data(), text.size());
}

}  // namespace vellumix
