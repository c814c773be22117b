#include "pages/grid.h"

#include <algorithm>
#include <cmath>

namespace vellumix {

namespace {

// Whole rows in a length, forgiving the rounding of a length that is an
// exact multiple of the pitch.
int whole(double count) { return int(std::floor(count + 1e-9)); }

}  // namespace

Grid grid_on(double width, double height, int columns, const FontMetrics& font, bool footer) {
  const double across = width - 2 * grid_margin;
  const double down = height - 2 * grid_margin;
  const double cells = columns + left_mark_cells + right_mark_cells;
  const double band = footer ? footer_rows : 0;
  Grid g;
  g.sheet_width = width;
  g.sheet_height = height;
  g.frame_right = width;
  g.frame_bottom = height;
  g.columns = columns;
  g.type_size = std::min(across / (cells * font.advance),
                         down / ((page_rows + band) * (font.ascent + font.descent)));
  g.cell_width = g.type_size * font.advance;
  g.pitch = g.type_size * (font.ascent + font.descent);
  g.ascent = g.type_size * font.ascent;
  g.footer_band = band * g.pitch;
  g.rows = std::max(page_rows, whole(down / g.pitch - band));
  g.left = (width - cells * g.cell_width) / 2 + left_mark_cells * g.cell_width;
  g.top = (height - g.rows * g.pitch - g.footer_band) / 2;
  return g;
}

Grid fit_grid(const Paper& paper, int page_width, bool numbered, const FontMetrics& font,
              bool footer) {
  const int columns = page_width + (numbered ? number_columns : 0);
  const Grid upright = grid_on(paper.width, paper.height, columns, font, footer);
  const Grid turned = grid_on(paper.height, paper.width, columns, font, footer);
  Grid g = turned.type_size > upright.type_size ? turned : upright;
  g.text_column = numbered ? number_columns : 0;
  return g;
}

TwoUp fit_two_up(const Paper& paper, int page_width, bool numbered, const FontMetrics& font,
                 bool footer) {
  const int columns = page_width + (numbered ? number_columns : 0);
  const double long_side = std::max(paper.width, paper.height);
  const double short_side = std::min(paper.width, paper.height);
  TwoUp across{grid_on(long_side / 2, short_side, columns, font, footer), {}};
  across.first.sheet_width = long_side;
  across.second = across.first;
  across.second.left += long_side / 2;
  across.second.frame_right = long_side;
  TwoUp down{grid_on(short_side, long_side / 2, columns, font, footer), {}};
  down.first.sheet_height = long_side;
  down.second = down.first;
  down.second.top += long_side / 2;
  down.second.frame_bottom = long_side;
  TwoUp two = down.first.type_size > across.first.type_size ? down : across;
  two.first.text_column = two.second.text_column = numbered ? number_columns : 0;
  return two;
}

}  // namespace vellumix
