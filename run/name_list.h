#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "ports/io.h"

namespace vellumix {

// File names separated by NUL bytes, read one at a time over a fixed
// buffer, so a list of any length costs the memory of its longest name.
// A last name without a NUL after it counts; an empty name between two
// NULs is a name too (one that no file has).
//
//   "a.c\0b c\0"  -> "a.c", "b c"      "a\0\0b"  -> "a", "", "b"
class NameList {
 public:
  explicit NameList(ByteSource& source, std::size_t buffer_size = 1 << 16);

  // The next name in name; false at the end of the list or after a read
  // error.
  bool next(std::string& name);
  bool read_failed() const { return read_failed_; }

 private:
  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool done_ = false;
  bool read_failed_ = false;
};

}  // namespace vellumix
