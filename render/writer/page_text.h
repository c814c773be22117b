#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace vellumix {

// A document's page code as it is made: text whose appends are inline,
// where a std::string's are calls into the library, and a row drawn in
// pieces makes several a piece.
class PageText {
 public:
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  const char* data() const { return data_.get(); }
  char* data() { return data_.get(); }
  void clear() { size_ = 0; }
  void reserve(std::size_t size) {
    if (size > capacity_) grow(size);
  }
  // Its size is `size`; new bytes are whatever they were.
  void resize(std::size_t size) {
    reserve(size);
    size_ = size;
  }
  void append(const char* text, std::size_t size) {
    if (capacity_ - size_ < size) grow(size_ + size);
    std::memcpy(data_.get() + size_, text, size);
    size_ += size;
  }
  void operator+=(char c) {
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = c;
  }
  template <std::size_t N>
  void operator+=(const char (&text)[N]) {
    append(text, N - 1);
  }
  void operator+=(std::string_view text) { append(text.data(), text.size()); }
  // Room for `size` more bytes, written through the pointer returned;
  // end_room() then takes the text to where the writing ended.
  char* room(std::size_t size) {
    reserve(size_ + size);
    return data_.get() + size_;
  }
  void end_room(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

 private:
  void grow(std::size_t size) {
    const std::size_t capacity = std::max(size, 2 * capacity_);
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace vellumix
