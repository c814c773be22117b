#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/write_all_posix.h"

extern char** environ;

namespace vellumix {

namespace {

class FilePrinter : public Printer {
 public:
  explicit FilePrinter(int fd) : fd_(fd) {}
  ~FilePrinter() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void write(const char* data, std::size_t size) override {
    if (!write_all(fd_, data, size)) throw PrinterError{};
  }

  void flush() override {}

  void close() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw PrinterError{};
  }

 private:
  int fd_;
};

// How the command is started: its standard input is the pipe's reading
// end, and it gets a plain signal state. The program ignores SIGPIPE, and
// an ignored signal would stay ignored across exec, so the command's own
// pipelines could no longer end their writers.
class SpawnSetup {
 public:
  explicit SpawnSetup(int stdin_fd) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

// Feeds the listing to a command run by /bin/sh -c. The command starts
// with the first byte written, so a run that prints nothing submits no
// job; close() ends its input and waits for it, and only a command that
// took every byte and exited with status 0 counts as printed.
class QueuePrinter : public Printer {
 public:
  explicit QueuePrinter(std::string command) : command_(std::move(command)) {}
  ~QueuePrinter() override { finish(); }

  void write(const char* data, std::size_t size) override {
    if (size == 0) return;
    if (child_ < 0) start();
    if (!write_all(pipe_, data, size)) throw PrinterError{};
  }

  // Every write already went down the pipe.
  void flush() override {}

  void close() override {
    if (!finish()) throw PrinterError{};
  }

 private:
  void start();
  bool finish();

  std::string command_;
  int pipe_ = -1;
  pid_t child_ = -1;
};

// Both ends of the pipe are close-on-exec, as is every descriptor the
// program opens, so the command inherits only its standard streams: no
// input file, no terminal, and not the writing end, whose copy in the
// child would keep the command from ever seeing the end of its input.
void QueuePrinter::start() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw PrinterError{};
  // The command's status is read by waitpid, which an inherited ignored
  // SIGCHLD would make fail.
  std::signal(SIGCHLD, SIG_DFL);
  SpawnSetup setup(ends[0]);
  const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
  pid_t pid = -1;
  int failed = posix_spawn(&pid, "/bin/sh", &setup.actions, &setup.attributes,
                           const_cast<char**>(argv), environ);
  ::close(ends[0]);
  if (failed != 0) {
    ::close(ends[1]);
    throw PrinterError{};
  }
  child_ = pid;
  pipe_ = ends[1];
}

// Ends the command's input and waits for it; true when nothing was started
// or the command exited with status 0.
bool QueuePrinter::finish() {
  if (child_ < 0) return true;
  bool closed = ::close(pipe_) == 0 || errno == EINTR;
  pipe_ = -1;
  int status = 0;
  pid_t ended;
  do {
    ended = ::waitpid(child_, &status, 0);
  } while (ended < 0 && errno == EINTR);
  child_ = -1;
  return closed && ended >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::unique_ptr<Printer> open_printer(const std::string& name) {
  if (name[0] == '|') return std::make_unique<QueuePrinter>(name.substr(1));
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<FilePrinter>(fd);
}

}  // namespace vellumix
