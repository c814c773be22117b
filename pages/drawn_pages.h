#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/cell_widths.h"
#include "listing/page_sink.h"
#include "pages/grid.h"
#include "pages/paper.h"
#include "pages/row_cells.h"
#include "pages/surface.h"

namespace vellumix {

// The listing drawn on a surface, one page per sheet. A page's rows are
// kept, decoded, until the page ends, and then drawn on the grid of
// page_width columns and 56 rows (the header and 50 lines) that gives the
// largest type on the paper. A row longer than the grid folds onto the
// next rows, each row that goes on marked with U+21B5 in the right margin;
// a page that then needs more rows than the grid has is drawn in smaller
// type on a finer grid, so it still takes one sheet. Every file's first
// sheet carries an outline entry with its title.
//
// Nothing is allocated per row once the buffers have grown to the longest
// page.
class DrawnPages : public PageSink {
 public:
  DrawnPages(Surface& surface, const CellWidths& widths, const Paper& paper, int page_width);

  void begin_file(std::string_view title, Encoding encoding) override;
  void begin_page(std::uint64_t page) override;
  char* row_room(std::size_t size) override;
  void end_row(char* end) override;
  void end_page() override;
  void end_file() override;
  // A document has nothing to push out before a pause.
  void flush() override {}

  // Ends the document if any sheet was drawn; a run that drew nothing
  // leaves the surface untouched. Call once, after the last file.
  void finish();

 private:
  // Where a row's cells lie in cells_, and what decoding found.
  struct Row {
    std::size_t begin;
    RowCells cells;
  };

  long rows_needed(int columns) const;
  // Draws one row of the page from grid row line on; returns the next line.
  int draw_row(const Row& row, const Grid& grid, int line);
  void draw_line(const Grid& grid, int line);

  Surface& surface_;
  const CellWidths& widths_;
  const Grid grid_;
  Encoding encoding_ = Encoding::bytes;
  std::string outline_;  // the title, in UTF-8, until the file's first sheet
  bool outline_pending_ = false;
  bool drew_ = false;
  bool finished_ = false;
  std::vector<char> room_;
  std::vector<Cell> cells_;  // grows, never shrinks; cells_used_ counts the page's
  std::size_t cells_used_ = 0;
  std::vector<Row> rows_;
  std::vector<Glyph> glyphs_;  // the grid row being laid out
};

}  // namespace vellumix
