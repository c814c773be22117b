#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing/encoding.h"
#include "ports/cell_widths.h"
#include "text/byte_order_mark.h"

namespace vellumix {

// One character of a row as it is drawn, the character it stands for in
// the document's text, and the cells it takes: 1, 2 for a wide character,
// 0 for one drawn over the character before it.
struct Cell {
  char32_t code_point;  // drawn
  char32_t text;        // in the text layer
  unsigned char width;
};

// What decode_row found in a row, besides its cells.
struct RowCells {
  std::size_t count = 0;  // cells written
  long span = 0;          // columns taken: the sum of the widths
  bool has_wide = false;  // some character takes two columns
};

// No byte-order mark in the row (see decode_row).
inline constexpr std::size_t no_text_start = std::string_view::npos;

// Decodes the bytes of one row at once into the cells it is drawn in, at
// out, which has room for row.size() cells (no byte gives more than one).
// Cells come in the order of the row's characters, one a character: none
// is reordered, joined or left out. Each is drawn as drawn_character gives
// it (control codes as their pictures, bidirectional controls and
// invisible characters as their marks, see listing/control_pictures.h) and
// stands in the text for text_character. Pictures, marks and U+FFFD take
// one cell; other widths come from widths.
//
// text_start is where a UTF-8 file's text begins in this row, for the row
// of its first line (after the line number); no_text_start for any other.
// A byte-order mark (EF BB BF) there only says how the file is encoded: it
// gives no cell.
//
// With starts, starts[k] is where cell k's character begins in row.
RowCells decode_row(std::string_view row, Encoding encoding, const CellWidths& widths,
                    Cell* out, std::size_t text_start = no_text_start,
                    std::uint32_t* starts = nullptr);

// How many of the row's first bytes are printable ASCII (0x20..0x7E):
// in every encoding each is a character of its own, drawn as itself in
// one cell, as decode_row gives it.
std::size_t printable_ascii_prefix(std::string_view row);

}  // namespace vellumix
