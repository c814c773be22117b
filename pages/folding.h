#pragma once

#include <cstddef>

#include "pages/row_cells.h"

namespace vellumix {

// Where a row longer than the grid goes on in the next one. A row starts
// in column 0 and goes on in column `indent`; a character that would cross
// the grid's right edge starts the next row, so a wide one is never split;
// one that takes no cells never starts a row; a row's first character
// stays, so even a grid narrower than one character ends. `start` is the
// column the row being filled began in.
inline bool folds_before(long column, int width, int columns, long start = 0) {
  return width > 0 && column > start && column + width > columns;
}

// The rows a row of cells (as decode_row found them) takes at columns
// columns, going on at indent: 1 for an empty row.
long folded_rows(const Cell* cells, const RowCells& row, int columns, int indent = 0);

}  // namespace vellumix
