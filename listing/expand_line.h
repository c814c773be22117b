#pragma once

#include <cstddef>
#include <string_view>

namespace vellumix {

// Room expand_line needs at out for a piece of n bytes: the longest
// expansion plus a little slack, since it writes blanks and plain bytes in
// fixed-size blocks that may reach past the end it returns.
inline std::size_t expanded_capacity(std::size_t n, int tab_width) {
  return n * std::size_t(tab_width + 1) + 16;
}

// Writes the printable form of one piece of a line at out and returns the
// end. A NUL is dropped; a tab becomes blanks up to the next multiple of
// tab_width, except that a tab one column short of it takes tab_width + 1
// blanks; every other byte is copied. Columns count written bytes only.
// tab_width is 1..32.
//
//   tab_width 4, tab at column 0 1 2 3  -> 4 3 2 5 blanks
//   tab_width 8, tab at column 7        -> 9 blanks
//   "ab\0cd"                            -> "abcd"
char* expand_line(std::string_view piece, int tab_width, char* out);

class CellWidths;

// The same for UTF-8 text, where a column is a cell of the page: a
// character takes the cells widths gives it (a wide one two, a combining
// mark none), and a byte that starts no valid sequence stands alone in one
// cell. Needs the same room.
char* expand_utf8_line(std::string_view piece, int tab_width, const CellWidths& widths,
                       char* out);

// Drawn pages' tabs: a tab always goes to the next multiple of tab_width
// (as expand -t does), so a tab one column short of a stop takes one blank.
// A column is a cell of the page: in UTF-8 as widths gives it (a byte that
// starts no valid sequence one), else one a byte; a control byte, drawn as
// its picture, one. A NUL is dropped. column is where the piece starts on
// its line (a line that comes in pieces goes on from where the piece
// before ended) and is moved on to where it ends. On the piece that starts
// the file (file_start), a UTF-8 byte-order mark is copied and takes no
// column, as the drawn row shows it none. Needs the room expanded_capacity
// gives.
//
//   tab_width 8, "ab\tc"          -> "ab" 6 blanks "c"
//   tab_width 8, tab at column 7  -> 1 blank
//   tab_width 4, BOM "\tx"        -> BOM, 4 blanks, "x"
char* expand_to_tab_stops(std::string_view piece, int tab_width, bool utf8,
                          const CellWidths& widths, bool file_start, std::size_t& column,
                          char* out);

}  // namespace vellumix
