#include "listing/out_buffer.h"

#include <cstring>

namespace vellumix {

OutBuffer::OutBuffer(ByteSink& sink, std::size_t capacity)
    : sink_(sink), buffer_(capacity) {}

// Drains the collected bytes, and grows the buffer for a block larger than
// its capacity; the hot path only checks the room left.
void OutBuffer::make_room(std::size_t n) {
  drain();
  if (buffer_.size() < n) buffer_.resize(n);
}

void OutBuffer::append(std::string_view bytes) {
  char* at = reserve(bytes.size());
  std::memcpy(at, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void OutBuffer::drain() {
  if (size_ == 0) return;
  std::size_t size = size_;
  size_ = 0;
  sink_.write(buffer_.data(), size);
}

void OutBuffer::flush() {
  drain();
  sink_.flush();
}

}  // namespace vellumix
