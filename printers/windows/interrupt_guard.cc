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
std::function<void()> job_cancel;  // the open job's, under job_mutex
std::string job_note;              // what it does, under job_mutex

BOOL WINAPI cancel_job_and_end(DWORD) {
  std::lock_guard<std::mutex> lock(job_mutex);
  if (job_cancel) {
    job_cancel();
    const std::string said = "\r\nvellumix: interrupted: " + job_note + "\r\n";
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
  std::lock_guard<std::mutex> lock(job_mutex);
  job_cancel = std::move(cancel);
  job_note = std::move(note);
}

void InterruptGuard::job_ended() { job_started(nullptr, ""); }

}  // namespace vellumix
