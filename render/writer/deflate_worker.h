#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/writer/deflate.h"

namespace vellumix {

// Compression on a thread of its own, a batch of texts at a time, so the
// sheets of one batch are compressed while the next batch is drawn; a
// batch, not a sheet, so handing over costs next to nothing. start()
// takes the texts (leaving `texts` with spare buffers to fill next);
// wait() gives their compressed bytes, in order, or throws what the
// compression threw. Call them in turn: start, wait, start, wait...
class DeflateWorker {
 public:
  DeflateWorker() = default;
  ~DeflateWorker();
  DeflateWorker(const DeflateWorker&) = delete;
  DeflateWorker& operator=(const DeflateWorker&) = delete;

  // Compresses the first `count` of texts.
  void start(std::vector<std::string>& texts, std::size_t count);
  // Valid until the next start().
  const std::vector<std::string>& wait();
  // Ends the thread and lets go of its compressor and buffers, once the
  // last batch is written; a later start() begins another.
  void stop();

 private:
  void run();

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool working_ = false;  // texts are given and not yet compressed
  bool stopping_ = false;
  std::vector<std::string> input_;
  std::size_t count_ = 0;
  std::vector<std::string> output_;
  std::exception_ptr error_;
};

}  // namespace vellumix
