#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "render/writer/deflate.h"

namespace vellumix {

// Texts one after another in one buffer, the i-th ending at ends[i]: a
// batch takes the room of its texts, not that of as many buffers each the
// size of the longest text it ever held.
struct DeflateBatch {
  std::string text;
  std::vector<std::size_t> ends;

  std::size_t size() const { return ends.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(start, ends[i] - start);
  }
  void add(std::string_view piece) {
    text += piece;
    ends.push_back(text.size());
  }
  void clear() {
    text.clear();
    ends.clear();
  }
};

// Compression on a thread of its own, a batch of texts at a time, so the
// sheets of one batch are compressed while the next batch is drawn; a
// batch, not a sheet, so handing over costs next to nothing. start()
// takes the texts (leaving `texts` empty, with a spare buffer to fill
// next); wait() gives their compressed bytes, in order, or throws what
// the compression threw. Call them in turn: start, wait, start, wait...
class DeflateWorker {
 public:
  DeflateWorker() = default;
  ~DeflateWorker();
  DeflateWorker(const DeflateWorker&) = delete;
  DeflateWorker& operator=(const DeflateWorker&) = delete;

  void start(DeflateBatch& texts);
  // Valid until the next start().
  const DeflateBatch& wait();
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
  DeflateBatch input_;
  DeflateBatch output_;
  std::exception_ptr error_;
};

}  // namespace vellumix
