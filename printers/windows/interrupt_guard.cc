// The interrupt guard on Windows: a console control handler, which the
// system runs on a thread of its own. It has no way to be told which guard
// it serves, so the open job's cancel is kept in static storage.

#include "printers/interrupt_guard.h"

#include <windows.h>

#include <mutex>
#include <string>

#include "os/windows/write_all.h"

namespace vellumix {

namespace {

std::mutex job_mutex;
// The open job's cancel, under job_mutex: it returns what it did.
std::function<std::string()> job_cancel;

BOOL WINAPI cancel_job_and_end(DWORD) {
  std::lock_guard<std::mutex> lock(job_mutex);
  if (job_cancel) {
    const std::string said = "\r\nvellumix: interrupted: " + job_cancel() + "\r\n";
    write_all(GetStdHandle(STD_ERROR_HANDLE), said.data(), said.size());
  }
  return FALSE;  // then the console as the pause left it, and the end
}

}  // namespace

struct InterruptGuard::Watch {};

InterruptGuard::InterruptGuard() { SetConsoleCtrlHandler(cancel_job_and_end, TRUE); }

InterruptGuard::~InterruptGuard() {
  SetConsoleCtrlHandler(cancel_job_and_end, FALSE);
  job_ended();
}

void InterruptGuard::job_started(std::function<void()> cancel, std::string note) {
  if (!cancel) return job_started(std::function<std::string()>());
  job_started([cancel = std::move(cancel), note = std::move(note)] {
    cancel();
    return note;
  });
}

void InterruptGuard::job_started(std::function<std::string()> cancel) {
  std::lock_guard<std::mutex> lock(job_mutex);
  job_cancel = std::move(cancel);
}

void InterruptGuard::job_ended() { job_started(std::function<std::string()>()); }

}  // namespace vellumix
