#include "pages/grid.h"

#include <algorithm>
#include <cmath>

namespace vellumix {

namespace {

// Whole cells in a length, forgiving the rounding of a length that is an
// exact multiple of the cell.
int whole(double count) { return int(std::floor(count + 1e-9)); }

// The factor halves at most this often while looking for one that fits:
// 2^-20 of the type is far below anything readable, and keeps the column
// count within an int.
constexpr int max_halvings = 20;
constexpr int bisection_steps = 60;

}  // namespace

Grid grid_on(double width, double height, int columns, int rows, const FontMetrics& font) {
  Grid g;
  g.sheet_width = width;
  g.sheet_height = height;
  g.left = grid_margin;
  g.top = grid_margin;
  g.columns = columns;
  g.rows = rows;
  g.cell_width = (width - 2 * grid_margin) / columns;
  g.pitch = (height - 2 * grid_margin) / rows;
  g.x_scale = g.cell_width / font.advance;
  g.y_scale = g.pitch / (font.ascent + font.descent);
  g.ascent = font.ascent * g.y_scale;
  return g;
}

Grid fit_grid(const Paper& paper, int columns, int rows, const FontMetrics& font) {
  Grid upright = grid_on(paper.width, paper.height, columns, rows, font);
  Grid turned = grid_on(paper.height, paper.width, columns, rows, font);
  return turned.type_size() > upright.type_size() ? turned : upright;
}

Grid shrunk(const Grid& grid, double factor) {
  Grid g = grid;
  g.cell_width *= factor;
  g.pitch *= factor;
  g.x_scale *= factor;
  g.y_scale *= factor;
  g.ascent *= factor;
  g.columns = whole(grid.columns / factor);
  g.rows = whole(grid.rows / factor);
  return g;
}

// Fitting only gets easier as the factor falls (more columns fold less,
// and more rows hold more), so a bisection finds the edge; the factor is
// then raised to the largest one that keeps the same column and row
// counts, so the type is as large as those counts allow.
Grid shrink_to_fit(const Grid& grid, const std::function<long(int columns)>& rows_needed) {
  auto fits = [&](double factor) {
    Grid g = shrunk(grid, factor);
    return rows_needed(g.columns) <= g.rows;
  };
  if (rows_needed(grid.columns) <= grid.rows) return grid;
  double low = 0.5;
  for (int i = 0; i < max_halvings && !fits(low); ++i) low /= 2;
  double high = std::min(1.0, low * 2);
  for (int i = 0; i < bisection_steps; ++i) {
    double middle = (low + high) / 2;
    (fits(middle) ? low : high) = middle;
  }
  Grid found = shrunk(grid, low);
  double largest = std::min(double(grid.columns) / found.columns, double(grid.rows) / found.rows);
  return largest > low && fits(largest) ? shrunk(grid, largest) : found;
}

}  // namespace vellumix
