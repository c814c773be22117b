/*
 * Lets a test act as the far end of a FIFO while the program runs on another thread, and lets a
 * root test run the program as another user. A test starts the run in the background, then opens
 * or reads its end of the FIFO here, and collects the Outcome from the future last. Waits on a
 * FIFO poll against a steady-clock deadline, so a program that never turns up costs a timeout, not
 * a hang.
 */
#include "hostile.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "program_copy.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as endless; under 1 ms left counts as 0,
// expired.
int ms_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

}  // namespace

std::future<Outcome> run_in_background(const Command& command) {
  // The lambda holds its own copy of the command, so the caller's may change or go away during the
  // run.
  return std::async(std::launch::async, [command] { return run(command); });
}

bool make_fifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

int open_fifo_writer(const std::string& path, int timeout_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Without a reader a non-blocking open fails with ENXIO.
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      // Back to blocking mode, so that a write to a full FIFO waits for the reader instead of
      // failing with EAGAIN.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO || ms_left(deadline) == 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

FifoReader::FifoReader(const std::string& path)
    : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}

FifoReader::~FifoReader() {
  if (fd_ >= 0) close(fd_);
}

bool FifoReader::read_until(std::size_t bytes, int timeout_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  char buffer[1 << 16];
  while (received_.size() < bytes) {
    ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      writer_seen_ = true;
      received_.append(buffer, std::size_t(got));
      continue;
    }
    // Before the writer has come, a FIFO reads as empty.
    if (got == 0 && writer_seen_) return true;
    // A real error ends the reading like a close does; only running out of time gives false.
    if (got < 0 && errno != EAGAIN && errno != EINTR) return true;
    if (ms_left(deadline) == 0) return false;
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, std::min(ms_left(deadline), 20)) < 0 && errno != EINTR) return true;
  }
  return true;
}

std::optional<std::string> as_unprivileged(Command& command, const std::string& sandbox_dir) {
  if (geteuid() != 0) return std::nullopt;
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return "running as root and there is no user nobody";
  std::error_code error;
  const std::string copy = copy_program(command.program, sandbox_dir, error);
  if (error) return "cannot copy the program: " + error.message();
  if (chmod(sandbox_dir.c_str(), 0755) != 0 ||
      chown(sandbox_dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
    return "cannot hand the sandbox to user nobody";
  }
  // The command changes only once every step has succeeded, so a returned reason leaves it as it
  // was.
  command.program = copy;
  command.user = std::make_pair(nobody->pw_uid, nobody->pw_gid);
  return std::nullopt;
}

long children_peak_rss_kib() {
  rusage usage{};
  // Counts only children already waited for, so call this after the run has ended.
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

}  // namespace e2e
