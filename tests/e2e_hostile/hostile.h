#pragma once

// Helpers for the hostile-input runs: programs run in the background while
// the test plays the other end of a FIFO, and runs as an unprivileged user.

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "sandbox.h"

namespace e2e {

// Starts `command` on a thread of its own; get() waits for its Outcome.
std::future<Outcome> run_in_background(const Command& command);

// Makes a FIFO at `path`; false if the system refuses.
bool make_fifo(const std::string& path);

// Opens the FIFO for writing once the program opens it for reading; -1
// after `timeout_ms` without a reader.
int open_fifo_writer(const std::string& path, int timeout_ms);

// Reads a FIFO the program writes to. The FIFO is opened at once, without
// waiting for the writer.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path);
  ~FifoReader();
  bool is_open() const { return fd_ >= 0; }
  // Reads until `bytes` bytes have arrived in all, the writer has closed,
  // or `timeout_ms` passes; true unless the time ran out.
  bool read_until(std::size_t bytes, int timeout_ms);
  bool read_to_end(int timeout_ms) { return read_until(std::string::npos, timeout_ms); }
  const std::string& received() const { return received_; }

 private:
  int fd_ = -1;
  bool writer_seen_ = false;
  std::string received_;
};

// Prepares `command` to run as user nobody in `sandbox_dir` with its own
// copy of the program, so that nothing on the way to the build tree has
// to be open to that user. Returns the reason when that cannot be done;
// as a user other than root nothing changes.
std::optional<std::string> as_unprivileged(Command& command, const std::string& sandbox_dir);

// The largest peak memory (KiB) of the programs this test has run.
long children_peak_rss_kib();

}  // namespace e2e
