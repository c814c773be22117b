#pragma once

#include <cstddef>

#include "pages/row_cells.h"

namespace vellumix {

// Where a row longer than the grid goes on in the next one. A character
// that would cross the right edge starts the next row, so a wide one is
// never split; one that takes no cells never starts a row; a row start
// keeps whatever comes, so even a grid narrower than one character ends.
inline bool folds_before(long column, int width, int columns) {
  return width > 0 && column > 0 && column + width > columns;
}

// The rows a row of cells (as decode_row found them) takes at columns
// columns: 1 for an empty row.
long folded_rows(const Cell* cells, const RowCells& row, int columns);

}  // namespace vellumix
