#include "pages/footer_line.h"

#include <algorithm>

namespace vellumix {

void lay_out_footer(const Grid& grid, double advance, const std::vector<Cell>& file,
                    std::size_t name_cells, std::string_view page, FooterLine& line) {
  // The grid's room for it, else the margin under it.
  const double gap = grid.footer_band > 0 ? grid.footer_band : grid.frame_bottom - grid.bottom();
  const double box = grid.pitch / grid.type_size;  // ems
  line.type = std::min(grid.type_size * 0.8, gap * 0.5 / box);
  line.baseline = grid.bottom() + gap * 0.25 + line.type * grid.ascent / grid.type_size;
  const double cell = line.type * advance;
  const long room = long(grid.columns * grid.cell_width / cell + 1e-9);
  std::vector<Glyph>& glyphs = line.glyphs;
  glyphs.clear();

  // The file's part, from the name's first cell that leaves it room.
  long file_span = 0;
  for (const Cell& c : file) file_span += c.width;
  const long file_room = room - long(page.size()) - 2;
  std::size_t first = 0;
  long column = 0;
  if (file_span > file_room) {
    for (char dot : std::string_view("...")) glyphs.push_back(Glyph{char32_t(dot), 0});
    column = 3;
    while (first < name_cells && file_span + 3 > file_room) file_span -= file[first++].width;
    if (file_span + 3 > file_room) first = file.size();
    // A character drawn over the one before goes with it.
    while (first < file.size() && file[first].width == 0) ++first;
  }
  for (std::size_t k = 0; k < glyphs.size(); ++k) glyphs[k].x = grid.left + double(k) * cell;
  double previous_x = grid.left;
  for (std::size_t k = first; k < file.size(); ++k) {
    const Cell& c = file[k];
    if (c.width > 0) previous_x = grid.left + double(column) * cell;
    glyphs.push_back(Glyph{c.code_point, previous_x, c.text, c.width});
    column += c.width;
  }
  const double page_x = grid.x(grid.columns) - double(page.size()) * cell;
  for (std::size_t k = 0; k < page.size(); ++k) {
    glyphs.push_back(Glyph{char32_t(page[k]), page_x + double(k) * cell});
  }
}

}  // namespace vellumix
