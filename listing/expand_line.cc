#include "listing/expand_line.h"

#include <cstring>

#include "listing/byte_scan.h"

namespace vellumix {

namespace {

// Blanks a tab at `column` becomes.
std::size_t tab_blanks(std::size_t column, std::size_t tab_width) {
  // The usual spacings 4 and 8 are powers of two: a mask, not a division.
  bool power_of_two = (tab_width & (tab_width - 1)) == 0;
  std::size_t r = power_of_two ? column & (tab_width - 1) : column % tab_width;
  return r == tab_width - 1 ? tab_width + 1 : tab_width - r;
}

std::uint64_t tab_or_nul(std::uint64_t word) {
  return match_mask(word, '\t') | match_mask(word, '\0');
}

}  // namespace

// Works a word at a time: each word is stored whole at out, and out moves
// on only by the bytes before its first tab or NUL, so the rest is written
// over. The last bytes of a piece of 8 or more are taken as one word that
// overlaps the one before, shifted so that only the new bytes remain; the
// zero bytes shifted in look like NULs and so stop the run at the end of
// the piece. A piece shorter than a word is copied bytewise.
char* expand_line(std::string_view piece, int tab_width, char* out) {
  char* const start = out;
  const char* p = piece.data();
  const char* const end = p + piece.size();
  const bool short_piece = piece.size() < word_size;
  while (p != end) {
    std::size_t left = std::size_t(end - p);
    std::uint64_t word;
    if (left >= word_size) {
      word = load_word(p);
    } else if (!short_piece) {
      word = load_word(end - word_size) >> 8 * (word_size - left);
    } else {
      while (p != end && *p != '\t' && *p != '\0') *out++ = *p++;
      if (p == end) break;
      word = static_cast<unsigned char>(*p);  // the tab or NUL, at index 0
    }
    std::uint64_t hits = tab_or_nul(word);
    std::size_t run = hits != 0 ? first_match(hits) : word_size;
    store_word(word, out);
    out += run;
    p += run;
    if (hits == 0 || p == end) continue;
    if (*p == '\t') {
      std::memset(out, ' ', 16);  // one block store; the slack covers it
      out += tab_blanks(std::size_t(out - start), std::size_t(tab_width));
    }
    ++p;
  }
  return out;
}

}  // namespace vellumix
