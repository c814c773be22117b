#include "listing/line_reader.h"

#include <algorithm>
#include <cstring>

#include "listing/byte_scan.h"

namespace vellumix {

namespace {

constexpr char ctrl_z = 26;

// Length of the leading run of at most `limit` bytes at p that holds no LF,
// CR or Ctrl-Z. It tests whole blocks and so may read up to block_size bytes
// past limit; the buffer keeps that much readable slack after its end.
std::size_t text_run(const char* p, std::size_t limit) {
  for (std::size_t i = 0; i < limit; i += block_size) {
    Block block = load_block(p + i);
    Block hits = matches(block, '\n') | matches(block, '\r') | matches(block, ctrl_z);
    std::size_t at = first_set(hits);
    if (at != block_size) return std::min(i + at, limit);
  }
  return limit;
}

// How many bytes of the line end at p, read as text-mode reading delivers
// the bytes: CR LF becomes LF first, then LF or a lone CR ends a line. So
// LF is 1, CR LF 2, CR CR LF 3 (a CR, then the LF of a CR LF: one end), a
// lone CR 1; anything else 0.
std::size_t line_end_length(const char* p, std::size_t available) {
  if (available == 0) return 0;
  if (p[0] == '\n') return 1;
  if (p[0] != '\r') return 0;
  if (available > 1 && p[1] == '\n') return 2;
  if (available > 2 && p[1] == '\r' && p[2] == '\n') return 3;
  return 1;
}

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t buffer_size, std::size_t piece)
    : source_(source),
      piece_(std::max<std::size_t>(piece, 1)),
      capacity_(std::max(buffer_size, 2 * (piece_ + 3))) {
  // Not zeroed (a run of many small files would clear 64 KiB a file):
  // fill() sets the block after the bytes read, so whole-block tests read
  // only set bytes.
  buffer_.reset(new char[capacity_ + block_size]);
  std::memset(buffer_.get(), 0, block_size);
}

// Makes at least `wanted` undelivered bytes available, unless the source
// ends first. Moves the undelivered tail to the front before reading.
void LineReader::fill(std::size_t wanted) {
  if (end_ - begin_ >= wanted || source_done_) return;
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  while (end_ < wanted && !source_done_) {
    long got = source_.read(buffer_.get() + end_, capacity_ - end_);
    if (got > 0) {
      end_ += std::size_t(got);
    } else {
      source_done_ = true;
      read_failed_ = got < 0;
    }
  }
  std::memset(buffer_.get() + end_, 0, block_size);
}

LineReader::Start LineReader::start() {
  fill(capacity_);
  std::string_view bytes(buffer_.get() + begin_, end_ - begin_);
  std::size_t ctrl_z_at = bytes.find(ctrl_z);
  if (ctrl_z_at != std::string_view::npos) return Start{bytes.substr(0, ctrl_z_at), true};
  return Start{bytes, source_done_};
}

bool LineReader::next(std::string_view& piece) {
  if (text_done_) return false;
  // One full piece, plus a CR CR LF after it that may belong to it.
  fill(piece_ + 3);
  const char* p = buffer_.get() + begin_;
  std::size_t available = end_ - begin_;
  std::size_t limit = std::min(available, piece_);
  std::size_t length = text_run(p, limit);

  std::size_t used = length + line_end_length(p + length, available - length);
  if (length < available && p[length] == ctrl_z) text_done_ = true;
  if (used == 0) {
    text_done_ = true;
    return false;
  }
  begin_ += used;
  continues_ = line_open_;
  line_open_ = used == length;
  piece = std::string_view(p, length);
  return true;
}

}  // namespace vellumix
