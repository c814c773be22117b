#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/keyboard.h"

namespace vellumix {

namespace {

// A signal handler can reach only static storage, so the terminal state to
// put back lives here, set just for the length of one wait.
volatile std::sig_atomic_t waiting_tty = -1;
termios saved_modes;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restore_terminal_and_end(int signal_number) {
  if (waiting_tty >= 0) ::tcsetattr(waiting_tty, TCSANOW, &saved_modes);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Puts the terminal into character-at-a-time mode without echo for the
// life of the object; Ctrl-C still interrupts.
class RawTerminal {
 public:
  RawTerminal(int fd, const termios& modes) : fd_(fd) {
    saved_modes = modes;
    waiting_tty = fd;
    struct sigaction action{};
    action.sa_handler = restore_terminal_and_end;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 4; ++i) ::sigaction(ending_signals[i], &action, &previous_[i]);
    termios raw = modes;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~tcflag_t(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &raw);
  }
  ~RawTerminal() {
    ::tcsetattr(fd_, TCSANOW, &saved_modes);
    waiting_tty = -1;
    for (int i = 0; i < 4; ++i) ::sigaction(ending_signals[i], &previous_[i], nullptr);
  }

 private:
  int fd_;
  struct sigaction previous_[4];
};

long read_retrying(int fd, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return long(got);
  }
}

// Reads one key press. An escape sequence (arrow and function keys) is
// taken whole: its bytes arrive together, within a few milliseconds.
void read_one_key(int fd) {
  char bytes[64];
  if (read_retrying(fd, bytes, sizeof bytes) <= 0) return;
  if (bytes[0] != '\x1b') return;
  pollfd more{fd, POLLIN, 0};
  while (::poll(&more, 1, 50) > 0 && read_retrying(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void TerminalKeyboard::wait_for_key(std::string_view) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  termios modes;
  if (::tcgetattr(fd, &modes) == 0) {
    RawTerminal raw(fd, modes);
    read_one_key(fd);
  }
  ::close(fd);
}

}  // namespace vellumix
