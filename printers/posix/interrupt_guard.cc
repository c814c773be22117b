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

namespace {

// The signals whose default action ends the program: each is taken while a
// guard lives, so that none ends a run with its job or document half made.
constexpr int ending_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

// The guard's own signal, sent only to its thread to say the guard ends.
int wake_signal() { return SIGRTMIN; }

}  // namespace

struct InterruptGuard::Watch {
  Watch() {
    sigemptyset(&signals);
    for (int signal_number : ending_signals) {
      struct sigaction current;
      if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        continue;
      }
      sigaddset(&signals, signal_number);
    }
    sigset_t blocked = signals;
    sigaddset(&blocked, wake_signal());
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    watcher = std::thread([this] { watch(); });
  }
  // Wakes the watcher at once: the run's end waits for nothing.
  ~Watch() {
    done = true;
    pthread_kill(watcher.native_handle(), wake_signal());
    watcher.join();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  void watch() {
    sigset_t waited = signals;
    sigaddset(&waited, wake_signal());
    while (!done) {
      siginfo_t info;
      const int signal_number = sigwaitinfo(&waited, &info);
      if (signal_number <= 0 || signal_number == wake_signal()) continue;
      cancel_job();
      pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
      ::raise(signal_number);
      _exit(128 + signal_number);  // a handler that returned
    }
  }

  void cancel_job() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!cancel) return;
    const std::string said = "\nvellumix: interrupted: " + cancel() + "\n";
    write_all(STDERR_FILENO, said.data(), said.size());
  }

  sigset_t signals;
  sigset_t before;
  std::atomic<bool> done{false};
  std::mutex mutex;
  // The open job's cancel, under the mutex: it returns what it did.
  std::function<std::string()> cancel;
  std::thread watcher;
};

InterruptGuard::InterruptGuard() : watch_(std::make_unique<Watch>()) {}

InterruptGuard::~InterruptGuard() = default;

void InterruptGuard::job_started(std::function<void()> cancel, std::string note) {
  if (!cancel) return job_started(std::function<std::string()>());
  job_started([cancel = std::move(cancel), note = std::move(note)] {
    cancel();
    return note;
  });
}

void InterruptGuard::job_started(std::function<std::string()> cancel) {
  std::lock_guard<std::mutex> lock(watch_->mutex);
  watch_->cancel = std::move(cancel);
}

void InterruptGuard::job_ended() { job_started(std::function<std::string()>()); }

}  // namespace vellumix
