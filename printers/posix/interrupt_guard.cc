// The interrupt guard on POSIX: the signals that end a run are blocked in
// every thread and taken by one of the guard's own, which cancels the job
// and then lets the signal end the program as it would have (through the
// terminal's handler when the pause has changed its modes). A signal the
// program was started to ignore stays ignored: it is not blocked, for a
// blocked signal stays pending even when ignored, and would be taken.

#include "printers/interrupt_guard.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "os/posix/write_all.h"

namespace vellumix {

struct InterruptGuard::Watch {
  Watch() {
    sigemptyset(&signals);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction current;
      if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        continue;
      }
      sigaddset(&signals, signal_number);
    }
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    watcher = std::thread([this] { watch(); });
  }
  ~Watch() {
    done = true;
    watcher.join();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  void watch() {
    const timespec tick{0, 100 * 1000 * 1000};
    while (!done) {
      siginfo_t info;
      int signal_number = sigtimedwait(&signals, &info, &tick);
      if (signal_number <= 0) continue;
      cancel_job();
      pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
      ::raise(signal_number);
      _exit(128 + signal_number);  // a handler that returned
    }
  }

  void cancel_job() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!cancel) return;
    cancel();
    const std::string said = "\nvellumix: interrupted: " + note + "\n";
    write_all(STDERR_FILENO, said.data(), said.size());
  }

  sigset_t signals;
  sigset_t before;
  std::atomic<bool> done{false};
  std::mutex mutex;
  std::function<void()> cancel;  // the open job's, under the mutex
  std::string note;              // what it does, under the mutex
  std::thread watcher;
};

InterruptGuard::InterruptGuard() : watch_(std::make_unique<Watch>()) {}

InterruptGuard::~InterruptGuard() = default;

void InterruptGuard::job_started(std::function<void()> cancel, std::string note) {
  std::lock_guard<std::mutex> lock(watch_->mutex);
  watch_->cancel = std::move(cancel);
  watch_->note = std::move(note);
}

void InterruptGuard::job_ended() { job_started(nullptr, ""); }

}  // namespace vellumix
