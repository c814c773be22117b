#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "os/process_setup.h"

namespace vellumix {

namespace {

// A standard stream that was closed when the program started would hand
// its number to the next file opened, the printer say, and messages would
// land on paper. Park such numbers on /dev/null first, opened for reading
// only: a write to a closed standard output still fails as it would have
// ("Bad file descriptor"), so a listing sent there is not lost in silence.
void keep_standard_streams_taken() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    int null_fd = ::open("/dev/null", O_RDONLY);
    if (null_fd >= 0 && null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
}

}  // namespace

void prepare_process() {
  keep_standard_streams_taken();
  std::signal(SIGPIPE, SIG_IGN);
}

// A leading "/" is a path on POSIX, so only "-" starts an option.
std::string_view option_switch_chars() { return "-"; }

}  // namespace vellumix
