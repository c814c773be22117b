#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vellumix {

// An interrupt of the run must not leave a job half sent in the printer's
// queue, or half a document where a whole one is to go. While a guard
// lives, the interrupts that end a run are watched: on POSIX every signal
// whose default ends the program and that can be caught (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ), except one
// the program was started to ignore, as under nohup: it stays ignored;
// Ctrl-C, Ctrl-Break and a closed console window on Windows. One that comes between job_started and job_ended first runs
// the job's `cancel` and says what it did on standard error, as
// "vellumix: interrupted: " and the `note` ("the job was cancelled"); then,
// job or no job, the program ends as the interrupt would have ended it.
//
// One guard for each job stream, for as long as the stream is open; its
// end costs no wait. Each system has its own: posix/interrupt_guard.cc
// takes the signals on a thread of its own, woken by a signal of the
// guard's own when the guard ends; windows/interrupt_guard.cc installs a
// console control handler. SIGKILL cannot be caught: a document's hidden
// temporary file may then be left behind.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // `cancel` runs on the system's interrupt thread.
  void job_started(std::function<void()> cancel, std::string note);
  // The same for a cancel that says itself what it did: the note is what
  // it returns.
  void job_started(std::function<std::string()> cancel);
  void job_ended();

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace vellumix
