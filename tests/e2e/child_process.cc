#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// argv and envp as exec wants them, built before fork so that the child
// only has to hand them over.
struct ExecArgs {
  explicit ExecArgs(const Command& command) {
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const std::string& a : command.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : command.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// Tells the parent, through the report pipe, which step of the child's
// set-up failed, and ends the child.
[[noreturn]] void child_fail(int report_fd, const char* step) {
  const char* reason = std::strerror(errno);
  [[maybe_unused]] ssize_t ignored = write(report_fd, step, std::strlen(step));
  ignored = write(report_fd, ": ", 2);
  ignored = write(report_fd, reason, std::strlen(reason));
  _exit(127);
}

// Dispositions set to "ignore" survive exec; the program under test must
// start with the defaults whatever the test runner was started with.
void reset_signals() {
  for (int sig : {SIGINT, SIGTERM, SIGPIPE, SIGQUIT, SIGHUP, SIGTTIN, SIGTTOU, SIGCHLD}) {
    signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The steps shared by both kinds of child once their terminal is set up.
[[noreturn]] void finish_child(const Command& command, const ExecArgs& exec_args, int report_fd) {
  reset_signals();
  if (!command.stdin_bytes) {
    int in = open(command.stdin_path.c_str(), O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0) child_fail(report_fd, "open stdin");
    if (in != 0) close(in);
  }
  if (chdir(command.cwd.c_str()) != 0) child_fail(report_fd, "chdir");
  if (command.user) {
    if (setgroups(0, nullptr) != 0) child_fail(report_fd, "setgroups");
    if (setgid(command.user->second) != 0) child_fail(report_fd, "setgid");
    if (setuid(command.user->first) != 0) child_fail(report_fd, "setuid");
  }
  execve(command.program.c_str(), exec_args.argv.data(), exec_args.envp.data());
  child_fail(report_fd, "exec");
}

std::string read_to_end(int fd) {
  std::string text;
  char buffer[512];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return text;
    }
  }
}

int millis_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads both output pipes until both are closed or the deadline passes.
void collect_output(int out_fd, int err_fd, Clock::time_point deadline, Outcome& outcome) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  char buffer[65536];
  while ((fds[0].fd >= 0 || fds[1].fd >= 0) && millis_left(deadline) > 0) {
    if (poll(fds, 2, millis_left(deadline)) < 0 && errno != EINTR) return;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
}

// Waits for the child until the deadline, then kills it.
void reap_child(pid_t pid, Clock::time_point deadline, Outcome& outcome) {
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (millis_left(deadline) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      outcome.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

// With one of the test's own descriptors 0..2 closed (CI may start it with
// no standard input), a new pipe could take that number and be clobbered
// while the child lays out its standard streams.
void keep_standard_fds_taken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) open("/dev/null", O_RDWR);
  }
}

void make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
}

// The stand-in for a shell, in the child that leads the terminal's session
// (the terminal is its descriptor 0). It starts the program as a job in the
// foreground, sends the job's pid and then every wait status of the job on
// `events`, and obeys the one-letter commands on `commands`: 'f' gives the
// terminal to the job and continues it, 'b' only continues it. When the
// commands pipe closes (the session is destroyed) it kills the job.
[[noreturn]] void run_job_shell(const Command& command, const ExecArgs& exec_args, int report_fd,
                                int commands, int events) {
  signal(SIGTTOU, SIG_IGN);  // a shell changes the foreground from the background
  pid_t job = fork();
  if (job == 0) {
    close(commands);
    setpgid(0, 0);
    tcsetpgrp(0, getpid());  // before exec, so that the job starts in the foreground
    signal(SIGTSTP, SIG_DFL);
    finish_child(command, exec_args, report_fd);
  }
  if (job < 0) child_fail(report_fd, "fork");
  [[maybe_unused]] ssize_t n = write(events, &job, sizeof job);
  close(report_fd);
  for (;;) {
    pollfd p{commands, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      char letter = 0;
      if (read(commands, &letter, 1) != 1) {
        kill(job, SIGKILL);
        waitpid(job, nullptr, 0);
        _exit(0);
      }
      if (letter == 'f') tcsetpgrp(0, job);
      kill(-job, SIGCONT);
    }
    int status = 0;
    if (waitpid(job, &status, WNOHANG | WUNTRACED | WCONTINUED) == job) {
      if (WIFSTOPPED(status)) tcsetpgrp(0, getpgrp());
      n = write(events, &status, sizeof status);
      if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
  }
}

}  // namespace

std::vector<std::string> environment_with(
    const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    if (changes.count(text.substr(0, text.find('='))) == 0) env.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) env.push_back(name + "=" + *value);
  }
  return env;
}

Outcome run(const Command& command) {
  Outcome outcome;
  keep_standard_fds_taken();
  int in[2], out[2], err[2], report[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  make_pipe(report);
  if (command.broken_output) {
    close(out[0]);
    close(err[0]);
    out[0] = err[0] = -1;
  }
  ExecArgs exec_args(command);
  auto deadline = Clock::now() + std::chrono::seconds(command.timeout_seconds);
  outcome.started = std::time(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    setsid();
    if (dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) child_fail(report[1], "dup2");
    if (command.stdin_bytes && dup2(in[0], 0) < 0) child_fail(report[1], "dup2");
    finish_child(command, exec_args, report[1]);
  }
  if (command.stdin_bytes) {  // written while our reading end still stands: no SIGPIPE
    [[maybe_unused]] ssize_t n =
        write(in[1], command.stdin_bytes->data(), command.stdin_bytes->size());
  }
  close(in[0]);
  close(in[1]);
  close(out[1]);
  close(err[1]);
  close(report[1]);
  outcome.start_error = pid < 0 ? "fork failed" : read_to_end(report[0]);
  close(report[0]);
  collect_output(out[0], err[0], deadline, outcome);
  if (pid > 0) reap_child(pid, deadline, outcome);
  outcome.ended = std::time(nullptr);
  return outcome;
}

PtySession::PtySession(const Command& command, bool as_job) {
  keep_standard_fds_taken();
  winsize size{24, 80, 0, 0};
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    start_error_ = "openpty failed";
    return;
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // A known, ordinary starting point: a cooked terminal that echoes.
  termios t{};
  tcgetattr(slave_, &t);
  t.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  t.c_oflag |= OPOST | ONLCR;
  t.c_iflag |= ICRNL;
  tcsetattr(slave_, TCSANOW, &t);
  tcgetattr(slave_, &initial_);

  int report[2], commands[2] = {-1, -1}, events[2] = {-1, -1};
  make_pipe(report);
  if (as_job) {
    make_pipe(commands);
    make_pipe(events);
  }
  ExecArgs exec_args(command);
  started_ = std::time(nullptr);
  pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    close(master_);
    if (login_tty(slave_) != 0) child_fail(report[1], "login_tty");
    if (!as_job) finish_child(command, exec_args, report[1]);
    close(commands[1]);
    close(events[0]);
    run_job_shell(command, exec_args, report[1], commands[0], events[1]);
  }
  close(report[1]);
  start_error_ = child < 0 ? "fork failed" : read_to_end(report[0]);
  close(report[0]);
  if (!as_job) {
    pid_ = child;
    return;
  }
  shell_ = child;
  commands_ = commands[1];
  events_ = events[0];
  close(commands[0]);
  close(events[1]);
  if (child < 0 || read(events_, &pid_, sizeof pid_) != sizeof pid_) {
    pid_ = -1;
    if (start_error_.empty()) start_error_ = "the stand-in shell did not start the job";
  }
}

PtySession::~PtySession() {
  if (commands_ >= 0) close(commands_);  // the stand-in then kills the job if it runs, and ends
  if (events_ >= 0) close(events_);
  if (shell_ > 0) {
    waitpid(shell_, nullptr, 0);
  } else if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &wait_status_, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtySession::read_some(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) screen_.append(buffer, static_cast<std::size_t>(n));
}

bool PtySession::reap(int flags) {
  if (shell_ > 0) {
    read_job_events((flags & WNOHANG) != 0 ? 0 : 5000);
  } else if (!ended_ && pid_ > 0 && waitpid(pid_, &wait_status_, flags) == pid_) {
    ended_ = true;
  }
  return ended_;
}

void PtySession::read_job_events(int timeout_ms) {
  pollfd p{events_, POLLIN, 0};
  while (!ended_ && poll(&p, 1, timeout_ms) > 0) {
    int status = 0;
    if (read(events_, &status, sizeof status) != sizeof status) {
      ended_ = true;  // the stand-in is gone without a word: neither exited nor signalled
      wait_status_ = -1;
      return;
    }
    if (WIFSTOPPED(status)) stops_.push_back(WSTOPSIG(status));
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      ended_ = true;
      wait_status_ = status;
    }
  }
}

int PtySession::await_stop(int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (stops_.empty()) {
    if (millis_left(deadline) == 0 || reap(WNOHANG)) return 0;
    read_some(std::min(20, millis_left(deadline)));
  }
  int signal_number = stops_.front();
  stops_.erase(stops_.begin());
  return signal_number;
}

void PtySession::fg() { [[maybe_unused]] ssize_t n = write(commands_, "f", 1); }

void PtySession::bg() { [[maybe_unused]] ssize_t n = write(commands_, "b", 1); }

std::optional<std::string> PtySession::await_text(std::string_view text, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::size_t at = screen_.find(text, cursor_);
    if (at != std::string::npos) {
      std::string between = screen_.substr(cursor_, at - cursor_);
      cursor_ = at + text.size();
      return between;
    }
    if (millis_left(deadline) == 0) return std::nullopt;
    bool had_ended = ended_;
    std::size_t before = screen_.size();
    read_some(std::min(20, millis_left(deadline)));
    if (had_ended && screen_.size() == before) return std::nullopt;
    reap(WNOHANG);
  }
}

bool PtySession::await_raw_mode(int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    termios t = modes();
    if ((t.c_lflag & (ICANON | ECHO)) == 0) return true;
    if (millis_left(deadline) == 0 || reap(WNOHANG)) return false;
    read_some(std::min(5, millis_left(deadline)));
  }
}

void PtySession::send(std::string_view bytes) {
  [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
}

termios PtySession::modes() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

void PtySession::set_modes(const termios& t) { tcsetattr(slave_, TCSANOW, &t); }

bool PtySession::still_running_after(int ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (millis_left(deadline) > 0) {
    if (reap(WNOHANG)) return false;
    read_some(std::min(20, millis_left(deadline)));
  }
  return !reap(WNOHANG);
}

Outcome PtySession::wait_for_exit(int timeout_ms) {
  Outcome outcome;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!reap(WNOHANG)) {
    if (millis_left(deadline) == 0) {
      kill(pid_, SIGKILL);
      reap(0);
      outcome.timed_out = true;
      break;
    }
    read_some(std::min(20, millis_left(deadline)));
  }
  for (std::size_t before = 0; before != screen_.size();) {
    before = screen_.size();
    read_some(0);
  }
  outcome.out = screen_;
  outcome.started = started_;
  outcome.ended = std::time(nullptr);
  if (WIFEXITED(wait_status_)) outcome.exit_status = WEXITSTATUS(wait_status_);
  if (WIFSIGNALED(wait_status_)) outcome.signal = WTERMSIG(wait_status_);
  return outcome;
}

std::string modes_text(const termios& t) {
  char flags[128];
  std::snprintf(flags, sizeof flags, "iflag %o oflag %o cflag %o lflag %o cc", t.c_iflag, t.c_oflag,
                t.c_cflag, t.c_lflag);
  std::string text = flags;
  for (cc_t c : t.c_cc) text += " " + std::to_string(c);
  return text;
}

}  // namespace e2e
