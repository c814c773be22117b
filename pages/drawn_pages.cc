#include "pages/drawn_pages.h"

#include "listing/control_pictures.h"
#include "listing/settings.h"
#include "pages/folding.h"

namespace vellumix {

namespace {

constexpr int header_rows = 6;
constexpr int sheet_rows = header_rows + Settings::lines_per_page;
constexpr char32_t continuation_mark = 0x21B5;

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
    return;
  }
  if (c < 0x800) {
    out += char(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
  }
  out += char(0x80 | (c & 0x3F));
}

// The title as it is drawn, in UTF-8.
std::string utf8_title(std::string_view title, Encoding encoding) {
  std::string text;
  while (!title.empty()) {
    Decoded one = decode_one(title, encoding);
    append_utf8(drawn_character(one.code_point), text);
    title.remove_prefix(one.length);
  }
  return text;
}

}  // namespace

DrawnPages::DrawnPages(Surface& surface, const CellWidths& widths, const Paper& paper,
                       int page_width)
    : surface_(surface),
      widths_(widths),
      grid_(fit_grid(paper, page_width, sheet_rows, surface.metrics())) {}

void DrawnPages::begin_file(std::string_view title, Encoding encoding) {
  encoding_ = encoding;
  outline_ = utf8_title(title, encoding);
  outline_pending_ = true;
}

void DrawnPages::begin_page(std::uint64_t) {
  rows_.clear();
  cells_used_ = 0;
}

char* DrawnPages::row_room(std::size_t size) {
  if (room_.size() < size) room_.resize(size);
  return room_.data();
}

void DrawnPages::end_row(char* end) {
  const std::size_t size = std::size_t(end - room_.data());
  if (cells_.size() < cells_used_ + size) cells_.resize(2 * (cells_used_ + size));
  RowCells found = decode_row(std::string_view(room_.data(), size), encoding_, widths_,
                              cells_.data() + cells_used_);
  rows_.push_back(Row{cells_used_, found});
  cells_used_ += found.count;
}

long DrawnPages::rows_needed(int columns) const {
  long rows = 0;
  for (const Row& row : rows_) rows += folded_rows(cells_.data() + row.begin, row.cells, columns);
  return rows;
}

void DrawnPages::end_page() {
  const Grid grid = shrink_to_fit(grid_, [this](int columns) { return rows_needed(columns); });
  surface_.begin_sheet(grid.sheet_width, grid.sheet_height);
  if (outline_pending_) surface_.outline(outline_);
  outline_pending_ = false;
  drew_ = true;
  surface_.set_type(grid.x_scale, grid.y_scale);
  int line = 0;
  for (const Row& row : rows_) line = draw_row(row, grid, line);
  surface_.end_sheet();
  rows_.clear();
  cells_used_ = 0;
}

// A character that takes no cells is drawn where the one before it is, or
// in the first cell when it starts the row.
int DrawnPages::draw_row(const Row& row, const Grid& grid, int line) {
  const Cell* cells = cells_.data() + row.begin;
  glyphs_.clear();
  long column = 0;
  double previous_x = grid.x(0);
  for (std::size_t i = 0; i < row.cells.count; ++i) {
    const Cell cell = cells[i];
    if (folds_before(column, cell.width, grid.columns)) {
      glyphs_.push_back(Glyph{continuation_mark, grid.mark_x()});
      draw_line(grid, line++);
      column = 0;
    }
    if (cell.width > 0) previous_x = grid.x(int(column));
    glyphs_.push_back(Glyph{cell.code_point, previous_x});
    column += cell.width;
  }
  draw_line(grid, line);
  return line + 1;
}

void DrawnPages::draw_line(const Grid& grid, int line) {
  if (!glyphs_.empty()) surface_.draw(glyphs_.data(), glyphs_.size(), grid.baseline(line));
  glyphs_.clear();
}

void DrawnPages::end_file() { outline_pending_ = false; }

void DrawnPages::finish() {
  if (drew_ && !finished_) surface_.finish();
  finished_ = finished_ || drew_;
}

}  // namespace vellumix
