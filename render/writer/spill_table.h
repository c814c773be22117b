#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellumix {

// A document's temporary file, made at its first write and removed when
// it is closed (or the program ends): bytes written and read at offsets.
// A failure throws std::runtime_error saying what could not be done.
class SpillFile {
 public:
  SpillFile() = default;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  void write_at(std::uint64_t offset, const void* data, std::size_t size);
  void read_at(std::uint64_t offset, void* data, std::size_t size);

 private:
  void seek(std::uint64_t offset);
  [[noreturn]] void failed(const char* what);
  std::FILE* file_ = nullptr;
};

// A table of records of one size, grown at its end, whose records are
// kept in pieces of `per_piece`: the first piece and the two newest in
// memory, the others in a temporary file. A table that grows with a
// document's length so takes a few pieces of memory however long it
// grows. A record may be set at any time (one whose piece went to the
// file is written there); records are read back best in order, a piece
// from the file at a time. A new record is all zero bytes.
class SpillTable {
 public:
  SpillTable(std::size_t record, std::size_t per_piece);

  std::size_t size() const { return size_; }
  void push_back();
  // `size` bytes at `at` in record i.
  void write(std::size_t i, std::size_t at, const void* data, std::size_t size);
  void read(std::size_t i, void* data);

 private:
  std::uint8_t* held(std::size_t i);
  std::uint64_t piece_offset(std::size_t piece) const { return std::uint64_t(piece) * piece_bytes_; }

  std::size_t record_, per_piece_, piece_bytes_;
  std::vector<std::unique_ptr<std::uint8_t[]>> pieces_;  // null: in the file
  std::size_t size_ = 0;
  SpillFile file_;
  // The piece last read back from the file.
  std::unique_ptr<std::uint8_t[]> cache_;
  std::size_t cache_piece_ = 0;
  bool cache_valid_ = false;
};

// Bytes appended and read back once, in order, from the start: a piece in
// memory, the rest in a temporary file.
class SpillText {
 public:
  static constexpr std::size_t piece = 64 * 1024;

  void append(std::string_view text);
  // The next `size` bytes, read from where the last read ended.
  std::string_view read(std::size_t size);

 private:
  std::string held_;          // the bytes after the file's
  std::uint64_t in_file_ = 0;
  std::uint64_t read_ = 0;    // bytes read back so far
  std::string buffer_;        // bytes read back from the file, from buffer_start_
  std::uint64_t buffer_start_ = 0;
  SpillFile file_;
};

}  // namespace vellumix
