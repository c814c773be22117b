#include "render/writer/spill_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vellumix {

SpillFile::~SpillFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void SpillFile::failed(const char* what) {
  throw std::runtime_error(std::string("cannot ") + what + " the document's temporary file: " +
                           (errno != 0 ? std::strerror(errno) : "it ended early"));
}

void SpillFile::seek(std::uint64_t offset) {
  if (file_ == nullptr) {
    errno = 0;
    file_ = std::tmpfile();
    if (file_ == nullptr) failed("make");
    // Every write and read is a piece or a record where it belongs: no
    // buffer of its own.
    std::setvbuf(file_, nullptr, _IONBF, 0);
  }
  if (offset > std::uint64_t(std::numeric_limits<long>::max())) {
    errno = EFBIG;
    failed("write");
  }
  errno = 0;
  if (std::fseek(file_, long(offset), SEEK_SET) != 0) failed("seek in");
}

void SpillFile::write_at(std::uint64_t offset, const void* data, std::size_t size) {
  if (size == 0) return;
  seek(offset);
  errno = 0;
  if (std::fwrite(data, 1, size, file_) != size) failed("write");
}

void SpillFile::read_at(std::uint64_t offset, void* data, std::size_t size) {
  if (size == 0) return;
  seek(offset);
  errno = 0;
  if (std::fread(data, 1, size, file_) != size) failed("read");
}

SpillTable::SpillTable(std::size_t record, std::size_t per_piece)
    : record_(record), per_piece_(per_piece), piece_bytes_(record * per_piece) {}

void SpillTable::push_back() {
  if (size_ % per_piece_ == 0) {
    // The piece two before the new one goes to the file; the first stays.
    const std::size_t piece = pieces_.size();
    if (piece >= 3) {
      std::unique_ptr<std::uint8_t[]> reused = std::move(pieces_[piece - 2]);
      file_.write_at(piece_offset(piece - 2), reused.get(), piece_bytes_);
      std::memset(reused.get(), 0, piece_bytes_);
      pieces_.push_back(std::move(reused));
    } else {
      pieces_.push_back(std::make_unique<std::uint8_t[]>(piece_bytes_));
    }
  }
  ++size_;
}

std::uint8_t* SpillTable::held(std::size_t i) {
  std::uint8_t* piece = pieces_[i / per_piece_].get();
  return piece == nullptr ? nullptr : piece + record_ * (i % per_piece_);
}

void SpillTable::write(std::size_t i, std::size_t at, const void* data, std::size_t size) {
  if (std::uint8_t* record = held(i)) {
    std::memcpy(record + at, data, size);
    return;
  }
  const std::size_t piece = i / per_piece_;
  const std::size_t within = record_ * (i % per_piece_) + at;
  file_.write_at(piece_offset(piece) + within, data, size);
  if (cache_valid_ && cache_piece_ == piece) std::memcpy(cache_.get() + within, data, size);
}

void SpillTable::read(std::size_t i, void* data) {
  if (const std::uint8_t* record = held(i)) {
    std::memcpy(data, record, record_);
    return;
  }
  const std::size_t piece = i / per_piece_;
  if (!cache_valid_ || cache_piece_ != piece) {
    if (cache_ == nullptr) cache_ = std::make_unique<std::uint8_t[]>(piece_bytes_);
    cache_valid_ = false;
    file_.read_at(piece_offset(piece), cache_.get(), piece_bytes_);
    cache_piece_ = piece;
    cache_valid_ = true;
  }
  std::memcpy(data, cache_.get() + record_ * (i % per_piece_), record_);
}

void SpillText::append(std::string_view text) {
  held_ += text;
  if (held_.size() >= piece) {
    file_.write_at(in_file_, held_.data(), held_.size());
    in_file_ += held_.size();
    held_.clear();
  }
}

std::string_view SpillText::read(std::size_t size) {
  const std::uint64_t start = read_;
  const std::uint64_t end = start + size;
  const std::uint64_t total = in_file_ + held_.size();
  if (end > total) throw std::logic_error("SpillText::read: past the end");
  read_ = end;
  if (start >= in_file_) return std::string_view(held_).substr(start - in_file_, size);
  // From the file: a piece (or the read, if longer) at a time.
  if (start < buffer_start_ || end > buffer_start_ + buffer_.size()) {
    const std::uint64_t want = std::min<std::uint64_t>(std::max<std::uint64_t>(size, piece), total - start);
    buffer_.resize(want);
    const std::uint64_t from_file = std::min<std::uint64_t>(want, in_file_ - start);
    file_.read_at(start, &buffer_[0], from_file);
    std::memcpy(&buffer_[from_file], held_.data(), want - from_file);
    buffer_start_ = start;
  }
  return std::string_view(buffer_).substr(start - buffer_start_, size);
}

}  // namespace vellumix
