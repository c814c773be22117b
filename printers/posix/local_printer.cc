#include "printers/local_printer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/posix/file_identity.h"
#include "os/posix/write_all.h"
#include "printers/posix/printer_failure.h"
#include "printers/posix/document_file.h"

extern char** environ;

namespace vellumix {

namespace {

// A file or device. A regular file keeps its old contents until the first
// byte of the new listing arrives; devices and FIFOs are never truncated.
class FilePrinter : public Printer {
 public:
  FilePrinter(int fd, std::string name, bool regular)
      : fd_(fd), name_(std::move(name)), empty_first_(regular), terminal_(::isatty(fd) == 1) {}
  ~FilePrinter() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void write(const char* data, std::size_t size) override {
    if (size == 0) return;
    if (empty_first_ && ::ftruncate(fd_, 0) != 0) throw printer_failure("write to", name_, errno);
    empty_first_ = false;
    if (!write_all(fd_, data, size)) throw printer_failure("write to", name_, errno);
  }

  void flush() override {}
  bool is_terminal() const override { return terminal_; }

  void close() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw printer_failure("close", name_, errno);
  }

  std::string identity() const {
    struct stat info;
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return "";
    return identity_of(info);
  }

 private:
  int fd_;
  std::string name_;
  bool empty_first_;
  bool terminal_;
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
  explicit QueuePrinter(std::string name) : name_(std::move(name)) {}
  ~QueuePrinter() override { finish(); }

  void write(const char* data, std::size_t size) override {
    if (size == 0) return;
    if (child_ < 0) start();
    if (!write_all(pipe_, data, size)) {
      // A command that ended early says more by its status than EPIPE.
      int error = errno;
      std::string ended = finish();
      if (!ended.empty()) throw PrinterError{ended};
      if (error == EPIPE) {
        throw PrinterError{"print command \"" + name_ + "\" stopped reading the listing"};
      }
      throw printer_failure("write to", name_, error);
    }
  }

  // Every write already went down the pipe.
  void flush() override {}

  void close() override {
    std::string ended = finish();
    if (!ended.empty()) throw PrinterError{ended};
  }

 private:
  void start();
  std::string finish();

  std::string name_;  // "|" and the command
  int pipe_ = -1;
  pid_t child_ = -1;
};

// Both ends of the pipe are close-on-exec, as is every descriptor the
// program opens, so the command inherits only its standard streams: no
// input file, no terminal, and not the writing end, whose copy in the
// child would keep the command from ever seeing the end of its input.
void QueuePrinter::start() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw printer_failure("start", name_, errno);
  // The command's status is read by waitpid, which an inherited ignored
  // SIGCHLD would make fail.
  std::signal(SIGCHLD, SIG_DFL);
  SpawnSetup setup(ends[0]);
  const char* argv[] = {"sh", "-c", name_.c_str() + 1, nullptr};
  pid_t pid = -1;
  int failed = posix_spawn(&pid, "/bin/sh", &setup.actions, &setup.attributes,
                           const_cast<char**>(argv), environ);
  ::close(ends[0]);
  if (failed != 0) {
    ::close(ends[1]);
    throw printer_failure("start", name_, failed);
  }
  child_ = pid;
  pipe_ = ends[1];
}

// Ends the command's input and waits for it. Empty when nothing was
// started or the command took its input and exited with status 0;
// otherwise what went wrong.
std::string QueuePrinter::finish() {
  if (child_ < 0) return "";
  int close_error = ::close(pipe_) == 0 || errno == EINTR ? 0 : errno;
  pipe_ = -1;
  int status = 0;
  pid_t ended;
  do {
    ended = ::waitpid(child_, &status, 0);
  } while (ended < 0 && errno == EINTR);
  child_ = -1;
  const std::string command = "print command \"" + name_ + "\"";
  if (ended < 0) return "cannot wait for " + command + ": " + std::strerror(errno);
  if (WIFSIGNALED(status)) {
    int signal_number = WTERMSIG(status);
    return command + " was ended by signal " + std::to_string(signal_number) + " (" +
           strsignal(signal_number) + ")";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return command + " exited with status " + std::to_string(WEXITSTATUS(status));
  }
  if (close_error != 0) return printer_failure("close", name_, close_error).line();
  return "";
}

}  // namespace

std::vector<std::string> file_identities_of(const Printer& printer) {
  const auto* file = dynamic_cast<const FilePrinter*>(&printer);
  return file ? std::vector<std::string>{file->identity()} : document_file_identities(printer);
}

std::string_view printer_help() {
  return "Printer: --printer or $VELLUMIX_PRINTER: printer:NAME (a CUPS printer, as\n"
         "lp -d NAME), printer: (the default one), ipp://HOST/PATH or ipps://... (a\n"
         "printer by its address), a file, a device, \"|command\" or \"-\" (standard\n"
         "output) [Default: lpt1].\n";
}

std::unique_ptr<Printer> open_local_printer(const std::string& name, Format format) {
  if (name[0] == '|') return std::make_unique<QueuePrinter>(name);
  if (name == "-") {
    // Standard output as the shell set it up: never emptied, even when it
    // is a file (">>" must append).
    int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw printer_failure("open", name, errno);
    return std::make_unique<FilePrinter>(fd, name, false);
  }
  if (format != Format::raw) {
    if (std::unique_ptr<Printer> document = open_document_file(name)) return document;
  }
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw printer_failure("open", name, errno);
  struct stat info;
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  return std::make_unique<FilePrinter>(fd, name, regular);
}

}  // namespace vellumix
