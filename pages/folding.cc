#include "pages/folding.h"

namespace vellumix {

// Without wide characters every row but the last is full, so the count
// follows from the span alone; with them the row is walked.
long folded_rows(const Cell* cells, const RowCells& row, int columns) {
  if (!row.has_wide) return row.span == 0 ? 1 : (row.span + columns - 1) / columns;
  long rows = 1;
  long column = 0;
  for (std::size_t i = 0; i < row.count; ++i) {
    if (folds_before(column, cells[i].width, columns)) {
      ++rows;
      column = 0;
    }
    column += cells[i].width;
  }
  return rows;
}

}  // namespace vellumix
