#pragma once

#include <functional>

#include "pages/paper.h"
#include "pages/surface.h"

namespace vellumix {

// The cell grid of a sheet: a fixed number of columns and rows that fill
// the area inside the margins exactly. Column k of every row starts at the
// same x, so the rulers of the header stand over the text. The type is
// stretched to the cell: a glyph's advance is the cell width and its box
// height (ascent + descent) is the row pitch, so box drawing joins.
struct Grid {
  double sheet_width = 0;  // as the sheet lies: wider than high when turned
  double sheet_height = 0;
  double left = 0;  // the top left corner of cell 0 of row 0
  double top = 0;
  double cell_width = 0;
  double pitch = 0;  // from one row to the next
  int columns = 0;
  int rows = 0;
  double x_scale = 0;  // points per em across and down
  double y_scale = 0;
  double ascent = 0;  // from the top of a row to its baseline, in points

  double x(int column) const { return left + column * cell_width; }
  double baseline(int row) const { return top + row * pitch + ascent; }
  // Where a row that goes on in the next one shows so: just right of the
  // last column, in the margin.
  double mark_x() const { return x(columns) + cell_width / 4; }
  // The size of the type: the smaller of its two scales.
  double type_size() const { return x_scale < y_scale ? x_scale : y_scale; }
};

// Every margin is this wide (10 mm), the area inside is the grid's.
constexpr double grid_margin = 10 * 72 / 25.4;

// The grid of columns x rows on a sheet lying as width x height.
Grid grid_on(double width, double height, int columns, int rows, const FontMetrics& font);

// The grid on paper upright or turned, whichever gives the larger type
// (upright when both are equal).
Grid fit_grid(const Paper& paper, int columns, int rows, const FontMetrics& font);

// The grid with its type, cells and pitch shrunk by factor (0 < factor
// <= 1): the same area holds as many more whole columns and rows as fit.
Grid shrunk(const Grid& grid, double factor);

// The grid itself when rows_needed(grid.columns) <= grid.rows; else the
// grid shrunk by the largest factor for which the rows needed at its column
// count fit its rows. rows_needed(columns) must not grow with columns
// (folding at more columns never takes more rows).
Grid shrink_to_fit(const Grid& grid, const std::function<long(int columns)>& rows_needed);

}  // namespace vellumix
