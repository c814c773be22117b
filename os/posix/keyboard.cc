#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "os/keyboard.h"
#include "os/posix/write_all.h"

namespace vellumix {

namespace {

// A signal handler can reach only static storage, so the terminal state
// lives here, set just for the length of one wait: the modes to put back,
// the key-reading modes and the prompt to show again after a stop.
volatile std::sig_atomic_t waiting_tty = -1;
termios saved_modes;
termios key_modes;
std::string_view waiting_prompt;

// Only the terminal's foreground process group may change its modes; a
// background one that tries is stopped by SIGTTOU, and the modes belong to
// whoever has the terminal then (the shell, after bg).
bool set_modes_if_foreground(const termios& modes) {
  return waiting_tty >= 0 && ::tcgetpgrp(waiting_tty) == ::getpgrp() &&
         ::tcsetattr(waiting_tty, TCSANOW, &modes) == 0;
}

// Every handler runs with the stop and continue signals blocked, so that
// the stop below finishes before the continue handler runs.
void handle(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaddset(&action.sa_mask, SIGCONT);
  ::sigaction(signal_number, &action, previous);
}

extern "C" void restore_terminal_and_end(int signal_number) {
  set_modes_if_foreground(saved_modes);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Ctrl-Z: the shell gets the terminal back as the program found it, then
// the program stops by SIGTSTP as usual. It returns here when continued.
extern "C" void restore_terminal_and_stop(int) {
  int saved_errno = errno;
  set_modes_if_foreground(saved_modes);
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);
  handle(SIGTSTP, restore_terminal_and_stop, nullptr);
  errno = saved_errno;
}

// After any stop (Ctrl-Z, SIGSTOP, SIGTTIN from a read in the background)
// the program is continued; back in the foreground it takes the key modes
// again and repeats the prompt, which the shell's messages have pushed
// away. The read then goes on, in the background to another SIGTTIN stop.
extern "C" void resume_key_mode(int) {
  int saved_errno = errno;
  if (set_modes_if_foreground(key_modes)) {
    write_all(STDERR_FILENO, waiting_prompt.data(), waiting_prompt.size());
  }
  errno = saved_errno;
}

struct Handling {
  int signal_number;
  void (*handler)(int);
};
constexpr Handling handlings[] = {
    {SIGINT, restore_terminal_and_end},   {SIGTERM, restore_terminal_and_end},
    {SIGHUP, restore_terminal_and_end},   {SIGQUIT, restore_terminal_and_end},
    {SIGTSTP, restore_terminal_and_stop}, {SIGCONT, resume_key_mode},
};
constexpr int handling_count = sizeof handlings / sizeof handlings[0];

// Puts the terminal into character-at-a-time mode without echo for the
// life of the object, when the program is in the foreground; Ctrl-C and
// Ctrl-Z still work.
class RawTerminal {
 public:
  RawTerminal(int fd, const termios& modes, std::string_view prompt) {
    saved_modes = modes;
    key_modes = modes;
    key_modes.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
    key_modes.c_iflag &= ~tcflag_t(IXON | ICRNL);
    key_modes.c_cc[VMIN] = 1;
    key_modes.c_cc[VTIME] = 0;
    waiting_prompt = prompt;
    waiting_tty = fd;
    for (int i = 0; i < handling_count; ++i) {
      const Handling& h = handlings[i];
      ::sigaction(h.signal_number, nullptr, &previous_[i]);
      // A signal the program was started to ignore (nohup, a shell without
      // job control) stays ignored; a continue comes all the same.
      if (previous_[i].sa_handler != SIG_IGN || h.signal_number == SIGCONT) {
        handle(h.signal_number, h.handler, nullptr);
      }
    }
    set_modes_if_foreground(key_modes);
  }
  ~RawTerminal() {
    // Blocked, a continue cannot put the key modes back once they are gone.
    sigset_t stops, before;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTSTP);
    sigaddset(&stops, SIGCONT);
    ::sigprocmask(SIG_BLOCK, &stops, &before);
    set_modes_if_foreground(saved_modes);
    for (int i = 0; i < handling_count; ++i) {
      ::sigaction(handlings[i].signal_number, &previous_[i], nullptr);
    }
    waiting_tty = -1;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }

 private:
  struct sigaction previous_[handling_count];
};

// A read interrupted by a stop and continue simply goes on.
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

void TerminalKeyboard::wait_for_key(std::string_view prompt) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  termios modes;
  if (::tcgetattr(fd, &modes) == 0) {
    RawTerminal raw(fd, modes, prompt);
    read_one_key(fd);
  }
  ::close(fd);
}

}  // namespace vellumix
