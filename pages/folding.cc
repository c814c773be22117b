#include "pages/folding.h"

namespace vellumix {

// Without wide characters every row but the last is full, so the count
// follows from the span alone; with them the row is walked.
long folded_rows(const Cell* cells, const RowCells& row, int columns, int indent) {
  const long after_first = row.span - columns;
  const long going_on = columns - indent;
  if (!row.has_wide && going_on > 0) {
    return after_first <= 0 ? 1 : 1 + (after_first + going_on - 1) / going_on;
  }
  long rows = 1;
  long column = 0;
  long start = 0;
  for (std::size_t i = 0; i < row.count; ++i) {
    if (folds_before(column, cells[i].width, columns, start)) {
      ++rows;
      column = start = indent;
    }
    column += cells[i].width;
  }
  return rows;
}

}  // namespace vellumix
