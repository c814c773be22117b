#include <cerrno>

#include <unistd.h>

#include "platform/console.h"

namespace vellumix {

namespace {

void write_ignoring_errors(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t done = ::write(fd, data, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    data += done;
    left -= std::size_t(done);
  }
}

}  // namespace

void StdConsole::out(std::string_view text) { write_ignoring_errors(STDOUT_FILENO, text); }

void StdConsole::err(std::string_view text) { write_ignoring_errors(STDERR_FILENO, text); }

}  // namespace vellumix
