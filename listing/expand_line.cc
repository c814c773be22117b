#include "listing/expand_line.h"

#include <cstring>

namespace vellumix {

namespace {

// Length of the leading run of bytes that are copied unchanged.
std::size_t plain_run(const char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && p[i] != '\t' && p[i] != '\0') ++i;
  return i;
}

}  // namespace

char* expand_line(std::string_view piece, int tab_width, char* out) {
  char* const start = out;
  const char* p = piece.data();
  std::size_t left = piece.size();
  while (left > 0) {
    std::size_t run = plain_run(p, left);
    std::memcpy(out, p, run);
    out += run;
    p += run;
    left -= run;
    if (left == 0) break;
    if (*p == '\t') {
      std::size_t column = std::size_t(out - start);
      int r = int(column % std::size_t(tab_width));
      int blanks = r == tab_width - 1 ? tab_width + 1 : tab_width - r;
      std::memset(out, ' ', std::size_t(blanks));
      out += blanks;
    }
    ++p;
    --left;
  }
  return out;
}

}  // namespace vellumix
