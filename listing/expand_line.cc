#include "listing/expand_line.h"

#include <cstring>

#include "listing/byte_scan.h"
#include "ports/cell_widths.h"
#include "listing/control_pictures.h"
#include "listing/encoding.h"
#include "text/byte_order_mark.h"

namespace vellumix {

namespace {

// The blanks a tab becomes at each column, for one tab spacing.
class TabStops {
 public:
  explicit TabStops(int width)
      : width_(std::size_t(width)), power_of_two_((width_ & (width_ - 1)) == 0) {}

  std::size_t blanks(std::size_t column) const {
    // The usual spacings 4 and 8 are powers of two: a mask, not a division.
    std::size_t r = power_of_two_ ? column & (width_ - 1) : column % width_;
    return r == width_ - 1 ? width_ + 1 : width_ - r;
  }

 private:
  std::size_t width_;
  bool power_of_two_;
};

std::uint64_t tab_or_nul(std::uint64_t word) {
  return match_mask(word, '\t') | match_mask(word, '\0');
}

// Copies the bytes at p before the first tab or NUL, or before end, to out
// and returns how many. It stores a whole block or word at out, which may
// reach past the bytes it counts, but reads only bytes of the piece: with
// fewer than block_size left it takes a word, and with fewer than a word
// left the last word of the piece, shifted so that only the new bytes
// remain; the zero bytes shifted in look like NULs and so stop the run at
// end. A piece shorter than a word is copied bytewise.
std::size_t copy_plain(const char* p, const char* end, bool short_piece, char* out) {
  std::size_t left = std::size_t(end - p);
  if (left >= block_size) {
    Block block = load_block(p);
    store_block(block, out);
    return first_set(matches(block, '\t') | matches(block, '\0'));
  }
  if (short_piece) {
    std::size_t run = 0;
    for (; run < left && p[run] != '\t' && p[run] != '\0'; ++run) out[run] = p[run];
    return run;
  }
  std::uint64_t word = left >= word_size ? load_word(p)
                                         : load_word(end - word_size) >> 8 * (word_size - left);
  store_word(word, out);
  std::uint64_t hits = tab_or_nul(word);
  return hits != 0 ? first_match(hits) : word_size;
}

}  // namespace

// Out moves on only by the bytes before the first tab or NUL of each block
// copied, so the rest is written over by what follows.
char* expand_line(std::string_view piece, int tab_width, char* out) {
  char* const start = out;
  const TabStops stops(tab_width);
  const char* p = piece.data();
  const char* const end = p + piece.size();
  const bool short_piece = piece.size() < word_size;
  while (p != end) {
    std::size_t run = copy_plain(p, end, short_piece, out);
    out += run;
    p += run;
    // At a tab or NUL, or past a whole block without one. Tabs often come
    // in a row (indentation): they are taken here, without a new scan.
    for (; p != end && (*p == '\t' || *p == '\0'); ++p) {
      if (*p == '\0') continue;
      std::size_t blanks = stops.blanks(std::size_t(out - start));
      // One block store for the usual spacings; the slack covers it.
      std::memset(out, ' ', blanks <= 16 ? 16 : blanks);
      out += blanks;
    }
  }
  return out;
}

char* expand_utf8_line(std::string_view piece, int tab_width, const CellWidths& widths,
                       char* out) {
  const TabStops stops(tab_width);
  std::size_t column = 0;
  while (!piece.empty()) {
    char c = piece.front();
    if (c == '\0' || c == '\t') {
      piece.remove_prefix(1);
      if (c == '\0') continue;
      std::size_t blanks = stops.blanks(column);
      std::memset(out, ' ', blanks);
      out += blanks;
      column += blanks;
      continue;
    }
    Decoded one = decode_one(piece, Encoding::utf8);
    std::memcpy(out, piece.data(), one.length);
    out += one.length;
    piece.remove_prefix(one.length);
    // Control bytes are drawn as one picture each.
    column += has_control_picture(one.code_point) ? 1 : std::size_t(widths.width(one.code_point));
  }
  return out;
}

char* expand_to_tab_stops(std::string_view piece, int tab_width, bool utf8,
                          const CellWidths& widths, bool file_start, std::size_t& column,
                          char* out) {
  const std::size_t width = std::size_t(tab_width);
  if (file_start && utf8 && piece.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
    std::memcpy(out, piece.data(), utf8_byte_order_mark.size());
    out += utf8_byte_order_mark.size();
    piece.remove_prefix(utf8_byte_order_mark.size());
  }
  while (!piece.empty()) {
    const char c = piece.front();
    if (c == '\0' || c == '\t') {
      piece.remove_prefix(1);
      if (c == '\0') continue;
      const std::size_t blanks = width - column % width;
      // One block store for the usual spacings; the slack covers it.
      std::memset(out, ' ', blanks <= block_size ? block_size : blanks);
      out += blanks;
      column += blanks;
      continue;
    }
    if (!utf8 || static_cast<unsigned char>(c) < 0x80) {
      // A run of bytes a column each, up to the next tab or NUL.
      // Sixteen bytes at a time while the piece has them.
      std::size_t run = 1;
      while (piece.size() - run >= block_size) {
        const Block block = load_block(piece.data() + run);
        Block stop = matches(block, '\t') | matches(block, '\0');
        if (utf8) stop |= reinterpret_cast<Block>(block > 0x7F);
        const std::size_t plain = first_set(stop);
        run += plain;
        if (plain < block_size) break;
      }
      if (piece.size() - run < block_size) {
        while (run < piece.size() && piece[run] != '\t' && piece[run] != '\0' &&
               (!utf8 || static_cast<unsigned char>(piece[run]) < 0x80)) {
          ++run;
        }
      }
      std::memcpy(out, piece.data(), run);
      out += run;
      column += run;
      piece.remove_prefix(run);
      continue;
    }
    const Decoded one = decode_one(piece, Encoding::utf8);
    std::memcpy(out, piece.data(), one.length);
    out += one.length;
    piece.remove_prefix(one.length);
    column += has_control_picture(one.code_point) ? 1 : std::size_t(widths.width(one.code_point));
  }
  return out;
}

}  // namespace vellumix
