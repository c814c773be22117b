// The contents sheets of the drawn pages: DrawnPages::draw_contents.

#include "pages/drawn_pages.h"

namespace vellumix {

void DrawnPages::draw_contents(const std::vector<ContentsEntry>& entries) {
  if (frame_open_) end_frame();
  end_open_sheet();
  const Grid first = frames_.first;
  const ContentsLayout layout(first.columns, first.rows);
  const std::size_t sheets = layout.sheets(entries.size());
  const int frames = look_.pages_per_sheet == 2 ? 2 : 1;
  std::vector<ContentsRow> rows;
  std::vector<Glyph> glyphs;
  // Each entry links to its file's first sheet: the run's files opened
  // are numbered from 0 as they begin (those that could not be opened
  // never begin), whether the contents come before them or after.
  std::vector<std::size_t> file_of(entries.size());
  std::size_t opened = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    file_of[k] = opened;
    if (entries[k].opened) ++opened;
  }
  for (std::size_t sheet = 0; sheet < sheets; sheet += std::size_t(frames)) {
    surface_.begin_sheet(first.sheet_width, first.sheet_height);
    ++sheets_begun_;
    drew_ = true;
    if (sheet == 0) surface_.outline_symbol("Contents", -1, sheets_begun_ - 1, first.top);
    for (int frame = 0; frame < frames && sheet + std::size_t(frame) < sheets; ++frame) {
      const Grid& grid = frame == 0 ? frames_.first : frames_.second;
      surface_.set_type(grid.type_size, grid.type_size);
      layout.lay_out(entries, sheet + std::size_t(frame), widths_, rows);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        glyphs.clear();
        long column = 0;
        double previous_x = grid.x(0);
        for (const Cell& cell : rows[r].cells) {
          if (cell.width > 0) previous_x = grid.x(int(column));
          glyphs.push_back(Glyph{cell.code_point, previous_x, cell.text, cell.width});
          column += cell.width;
        }
        if (glyphs.empty()) continue;
        // The title and the headings in bold.
        use_style(r < std::size_t(ContentsLayout::first_entry_row) ? Style{Face::bold, {}} : Style{});
        surface_.draw(glyphs.data(), glyphs.size(), grid.baseline(int(r)));
        const ContentsEntry* entry = rows[r].lists ? &entries[rows[r].entry] : nullptr;
        if (entry && entry->opened && entry->pages > 0) {
          surface_.link(grid.x(0), grid.top + double(r) * grid.pitch, grid.columns * grid.cell_width,
                        grid.pitch, file_of[rows[r].entry]);
        }
      }
    }
    use_style(Style{});
    surface_.end_sheet();
  }
  grid_ = frames_.first;
}

}  // namespace vellumix
