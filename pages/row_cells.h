#pragma once

#include <cstddef>
#include <string_view>

#include "listing/cell_widths.h"
#include "listing/encoding.h"

namespace vellumix {

// One character of a row as it is drawn, and the cells it takes: 1, 2 for
// a wide character, 0 for one drawn over the character before it.
struct Cell {
  char32_t code_point;
  unsigned char width;
};

// What decode_row found in a row, besides its cells.
struct RowCells {
  std::size_t count = 0;  // cells written
  long span = 0;          // columns taken: the sum of the widths
  bool has_wide = false;  // some character takes two columns
};

// Decodes the bytes of one row at once into the cells it is drawn in, at
// out, which has room for row.size() cells (no byte gives more than one).
// Each character is drawn as drawn_character gives it (control codes as
// their pictures, see listing/control_pictures.h). Pictures and U+FFFD
// take one cell; other widths come from widths.
RowCells decode_row(std::string_view row, Encoding encoding, const CellWidths& widths,
                    Cell* out);

}  // namespace vellumix
