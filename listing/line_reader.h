#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "ports/io.h"

namespace vellumix {

// Reads a file's bytes as text, one piece of a line at a time, over a large
// buffer, so a file of any size is read in constant memory.
//
// A line ends as text-mode reading sees it: CR LF is read as LF, then LF or
// a lone CR ends a line. So LF, CR LF, CR CR LF (what two CR LF conversions
// leave) and a lone CR each end one line, also when they straddle two reads
// of the source; byte 26 (Ctrl-Z) ends the file. A piece holds at
// most `piece` bytes of a line (max_piece, the raw listing's, unless told);
// a longer line comes in several pieces. A line end right after a full
// piece belongs to that piece, so a line of exactly `piece` bytes is one
// piece. Bytes other than the line ends and
// Ctrl-Z are delivered unchanged, NUL included.
//
//   "abc\r\ndef"      -> "abc", "def"
//   "abc\rdef\n"      -> "abc", "def"
//   "a\r\r\nb"        -> "a", "b"
//   "a\r\r\r\nb"      -> "a", "", "b"
//   "a\n\nb\x1a" "c"  -> "a", "", "b"
//   600 x 'x', "\n"   -> 499 x 'x', 101 x 'x'
class LineReader {
 public:
  static constexpr std::size_t max_piece = 499;

  explicit LineReader(ByteSource& source, std::size_t buffer_size = 1 << 16,
                      std::size_t piece = max_piece);

  // The next piece, valid until the next call; false at the end of the file
  // or after a read error.
  bool next(std::string_view& piece);

  // The text's first block, read ahead before the first piece: as many
  // bytes as the buffer holds, or the whole text when it is shorter (up to
  // a Ctrl-Z), which whole_text then says. Call before next().
  struct Start {
    std::string_view bytes;
    bool whole_text;
  };
  Start start();

  // Whether the last piece next() gave goes on with the line the piece
  // before it began (that piece was full, and no line end came after it).
  bool continues() const { return continues_; }

  // True when the text ended because the source reported a read error.
  bool read_failed() const { return read_failed_; }

 private:
  void fill(std::size_t wanted);

  ByteSource& source_;
  const std::size_t piece_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;  // first byte not yet delivered
  std::size_t end_ = 0;    // end of the bytes read so far
  bool source_done_ = false;
  bool text_done_ = false;
  bool read_failed_ = false;
  bool continues_ = false;
  bool line_open_ = false;  // the last piece ended without its line's end
};

}  // namespace vellumix
