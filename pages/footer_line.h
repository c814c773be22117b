#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "pages/grid.h"
#include "pages/row_cells.h"
#include "ports/surface.h"

namespace vellumix {

// The footer line under a drawn page's grid, laid out: in the margin
// below the last row, in type that leaves a quarter of that margin above
// and below it and is no larger than four fifths of the grid's. The file's
// part (its name's cells, then the time's) starts at the grid's left edge;
// the page's part (ASCII) ends under its last column, and a file's part too
// long for the room left of it loses the start of its name, shown as
// "...", or all of itself when not even the time fits.
struct FooterLine {
  double type = 0;
  double baseline = 0;
  std::vector<Glyph> glyphs;
};

// `file` holds the name's name_cells cells and then the time's; advance is
// the font's cell in ems. The glyphs go into line, whose room is kept.
void lay_out_footer(const Grid& grid, double advance, const std::vector<Cell>& file,
                    std::size_t name_cells, std::string_view page, FooterLine& line);

}  // namespace vellumix
