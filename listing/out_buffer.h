#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "ports/io.h"

namespace vellumix {

// Collects printer bytes and hands them to the sink in large blocks, so the
// hot path writes into memory and the sink sees few, big writes.
class OutBuffer {
 public:
  explicit OutBuffer(ByteSink& sink, std::size_t capacity = 1 << 18);

  // Room for at least n bytes at the returned pointer; finish with commit().
  char* reserve(std::size_t n) {
    if (buffer_.size() - size_ < n) make_room(n);
    return buffer_.data() + size_;
  }
  void commit(char* end) { size_ = std::size_t(end - buffer_.data()); }
  void append(std::string_view bytes);

  // Hands the collected bytes to the sink.
  void drain();
  // Drains, then asks the sink to push everything out to the device.
  void flush();

 private:
  void make_room(std::size_t n);

  ByteSink& sink_;
  std::vector<char> buffer_;
  std::size_t size_ = 0;
};

}  // namespace vellumix
