#pragma once

#include <sys/types.h>
#include <termios.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// One start of a program, described completely: nothing is inherited from
// the test process except what `env` names.
struct Command {
  std::string program;
  std::vector<std::string> args;  // argv[1..]; argv[0] is `program`
  std::vector<std::string> env;   // "NAME=value" entries
  std::string cwd;
  std::string stdin_path = "/dev/null";
  // When set, standard input is instead a pipe that carries these bytes
  // (keep them below a pipe's capacity, 64 KiB).
  std::optional<std::string> stdin_bytes;
  // Standard output and standard error are pipes whose reading end is
  // already closed, as with `program | head` after head has quit.
  bool broken_output = false;
  // Run as this user and group instead of the test's own (needs root).
  std::optional<std::pair<uid_t, gid_t>> user;
  int timeout_seconds = 60;
};

// How a started program ended and what it said.
struct Outcome {
  std::string out;
  std::string err;
  int exit_status = -1;     // set when it exited normally
  int signal = 0;           // set when a signal ended it
  bool timed_out = false;   // killed by the runner after the timeout
  std::string start_error;  // why it never reached exec; empty if it did
  std::time_t started = 0;  // clock just before the start
  std::time_t ended = 0;    // clock just after the end
};

// The test process's environment with the given names replaced or, for a
// nullopt value, removed.
std::vector<std::string> environment_with(
    const std::map<std::string, std::optional<std::string>>& changes);

// Starts `command` in a new session with no controlling terminal, waits for
// it (at most its timeout, then kills it) and collects its output.
Outcome run(const Command& command);

// A program running with a fresh pseudo-terminal as its controlling
// terminal, standard output and standard error (standard input is
// `stdin_path` as usual). Every wait is bounded; the destructor kills a
// child that is still running.
//
// With `as_job`, a small stand-in for a shell leads the terminal's session
// and starts the program as a job: in a process group of its own, which
// has the terminal. Such a group is not orphaned (its parent is in the
// session), so stop signals do stop it, as under an interactive shell.
class PtySession {
 public:
  explicit PtySession(const Command& command, bool as_job = false);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Empty when the child started; otherwise why it did not.
  const std::string& start_error() const { return start_error_; }
  pid_t pid() const { return pid_; }

  // Waits until `text` appears in the terminal output after the previous
  // match; returns what came between the previous match and this one, or
  // nullopt after `timeout_ms` or when the child has ended.
  std::optional<std::string> await_text(std::string_view text, int timeout_ms);

  // Waits until the terminal is in non-canonical mode without echo.
  bool await_raw_mode(int timeout_ms);

  void send(std::string_view bytes);
  termios modes() const;
  void set_modes(const termios& t);  // as whoever holds the terminal would
  // The modes the terminal had when the child was started.
  const termios& initial_modes() const { return initial_; }

  // Keeps reading output for `ms`; true if the child is still running then.
  bool still_running_after(int ms);

  // Waits for the child to end; the Outcome's `out` holds all terminal output.
  Outcome wait_for_exit(int timeout_ms);

  const std::string& screen() const { return screen_; }

  // Job control, only with `as_job`. await_stop waits for the next stop of
  // the job and gives the signal that stopped it, or 0 after `timeout_ms`
  // or when the job has ended; like a shell, the stand-in takes the
  // terminal for its own group when the job stops. fg gives the terminal
  // back to the job and continues it; bg continues it without the terminal.
  int await_stop(int timeout_ms);
  void fg();
  void bg();

 private:
  void read_some(int timeout_ms);
  bool reap(int flags);
  void read_job_events(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int wait_status_ = 0;
  std::string start_error_;
  std::string screen_;
  std::size_t cursor_ = 0;
  std::time_t started_ = 0;
  termios initial_{};
  // With `as_job`: the stand-in shell, the pipe that takes its commands and
  // the pipe that brings the job's wait statuses, and the stops not yet
  // awaited.
  pid_t shell_ = -1;
  int commands_ = -1;
  int events_ = -1;
  std::vector<int> stops_;
};

// The terminal settings a program must leave as it found them, as text to
// compare and to show.
std::string modes_text(const termios& t);

}  // namespace e2e
