#include <unistd.h>

#include "os/console.h"
#include "os/posix/write_all.h"
#include "text/visible_controls.h"

namespace vellumix {

// A console that cannot take the text is no reason to stop the run. Names
// in messages are shown with their control characters made visible.
void StdConsole::out(std::string_view text) {
  const std::string shown = with_visible_controls(text);
  write_all(STDOUT_FILENO, shown.data(), shown.size());
}

void StdConsole::err(std::string_view text) {
  const std::string shown = with_visible_controls(text);
  write_all(STDERR_FILENO, shown.data(), shown.size());
}

}  // namespace vellumix
