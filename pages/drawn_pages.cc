#include "pages/drawn_pages.h"

#include <algorithm>

#include "listing/control_pictures.h"
#include "listing/settings.h"
#include "pages/folding.h"

namespace vellumix {

namespace {

// The header as print_header writes it (listing/header.h): six rows, the
// page number ending the third.
constexpr int header_rows = 6;
constexpr int page_number_row = 2;
constexpr std::u32string_view continued_mark = U"(continued)";

// Text as it is drawn, in UTF-8.
std::string utf8_text(std::string_view text, Encoding encoding) {
  std::string drawn;
  while (!text.empty()) {
    Decoded one = decode_one(text, encoding);
    append_utf8(drawn_character(one.code_point), drawn);
    text.remove_prefix(one.length);
  }
  return drawn;
}

}  // namespace

DrawnPages::DrawnPages(Surface& surface, const CellWidths& widths, const Paper& paper,
                       int page_width, bool numbered)
    : surface_(surface),
      widths_(widths),
      grid_(fit_grid(paper, page_width, numbered, surface.metrics())),
      advance_(grid_.cell_width / grid_.type_size) {}

// The outline (and the document's title) names the file as given, so that
// files whose 8.3 titles are the same are told apart; a name's bytes are
// the file system's, read as UTF-8.
void DrawnPages::begin_file(std::string_view, std::string_view name, Encoding encoding) {
  encoding_ = encoding;
  first_line_pending_ = true;
  outline_ = utf8_text(name, Encoding::utf8);
  outline_pending_ = true;
}

void DrawnPages::begin_page(std::uint64_t page) {
  // Line 1 is on the file's page 1; when that page is left out (--pages),
  // no later line is taken for it.
  if (page != 1) first_line_pending_ = false;
  if (in_sheet_) end_page();
  begin_sheet();
  if (outline_pending_) surface_.outline(outline_);
  outline_pending_ = false;
  page_row_ = 0;
  header_.clear();
  header_lines_.clear();
  header_end_ = 0;
  continued_.clear();
}

void DrawnPages::begin_sheet() {
  surface_.begin_sheet(grid_.sheet_width, grid_.sheet_height);
  surface_.set_type(grid_.type_size, grid_.type_size);
  in_sheet_ = true;
  drew_ = true;
  line_ = 0;
}

char* DrawnPages::row_room(std::size_t size) {
  if (room_.size() < size) room_.resize(size);
  return room_.data();
}

void DrawnPages::end_row(char* end) {
  const std::size_t size = std::size_t(end - room_.data());
  if (cells_.size() < size) cells_.resize(size);
  // Line 1's text, which may start with a byte-order mark, comes after its
  // number, whose columns are bytes.
  std::size_t text_start = no_text_start;
  if (first_line_pending_ && page_row_ == header_rows) {
    text_start = std::size_t(grid_.text_column);
    first_line_pending_ = false;
  }
  // The title row holds a name or a --title from the command line, whose
  // bytes read as UTF-8 whatever the file's text is.
  const Encoding encoding = page_row_ == 0 ? Encoding::utf8 : encoding_;
  const RowCells found = decode_row(std::string_view(room_.data(), size), encoding, widths_,
                                    cells_.data(), text_start);
  const long column = draw_row(cells_.data(), found.count);
  if (page_row_ == page_number_row) lay_out_continued(line_ - 1, column);
  ++page_row_;
  if (page_row_ <= header_rows) header_end_ = std::min(line_, grid_.rows / 2);
}

// A character that takes no cells is drawn where the one before it is, or
// in the first cell when it starts the row.
long DrawnPages::draw_row(const Cell* cells, std::size_t count) {
  // The glyphs are written in place (a row has at most one a cell), and
  // each x is the grid's, reckoned from the column.
  if (glyphs_.size() < count) glyphs_.resize(count);
  glyph_count_ = 0;
  long column = 0;
  long start = 0;
  double previous_x = grid_.x(0);
  for (std::size_t i = 0; i < count; ++i) {
    const Cell cell = cells[i];
    if (folds_before(column, cell.width, grid_.columns, start)) {
      end_line(true);
      column = start = grid_.text_column;
    }
    if (cell.width > 0) previous_x = grid_.x(int(column));
    Glyph& glyph = glyphs_[glyph_count_++];
    glyph.code_point = cell.code_point;
    glyph.x = previous_x;
    glyph.text = cell.text;
    glyph.cells = cell.width;
    column += cell.width;
  }
  end_line(false);
  return column;
}

// A line that draws nothing only takes its place, so one past the last
// row opens no sheet until something is drawn after it.
void DrawnPages::end_line(bool folds) {
  if (glyph_count_ > 0 || folds) {
    while (line_ >= grid_.rows) continue_sheet();
    const double baseline = grid_.baseline(line_);
    if (glyph_count_ > 0) surface_.draw(glyphs_.data(), glyph_count_, baseline);
    if (folds) surface_.fold_mark(grid_.mark_x(), baseline);
    if (page_row_ < header_rows && line_ < grid_.rows / 2) {
      header_.insert(header_.end(), glyphs_.begin(), glyphs_.begin() + long(glyph_count_));
      header_lines_.push_back(HeaderLine{header_.size(), line_, folds});
    }
  }
  glyph_count_ = 0;
  ++line_;
}

void DrawnPages::continue_sheet() {
  const int carried = line_ - grid_.rows;
  end_sheet();
  begin_sheet();
  std::size_t from = 0;
  for (const HeaderLine& header : header_lines_) {
    const double baseline = grid_.baseline(header.line);
    if (header.end > from) surface_.draw(header_.data() + from, header.end - from, baseline);
    if (header.folds) surface_.fold_mark(grid_.mark_x(), baseline);
    from = header.end;
  }
  continued_pending_ = !continued_.empty();
  line_ = header_end_ + carried;
}

// The continued mark goes last, so the sheet's rows are all in one type.
void DrawnPages::end_sheet() {
  if (continued_pending_) {
    surface_.set_type(continued_type_, continued_type_);
    surface_.draw(continued_.data(), continued_.size(), continued_baseline_);
    continued_pending_ = false;
  }
  surface_.end_sheet();
  in_sheet_ = false;
}

// The mark starts a quarter cell right of the page number, in the grid's
// type where the margin has room for it.
void DrawnPages::lay_out_continued(int line, long column) {
  const double x = grid_.x(int(column)) + grid_.cell_width / 4;
  continued_type_ = type_to_fit(grid_, x, int(continued_mark.size()));
  continued_baseline_ = grid_.baseline(line);
  continued_.clear();
  for (std::size_t k = 0; k < continued_mark.size(); ++k) {
    continued_.push_back(Glyph{continued_mark[k], x + double(k) * continued_type_ * advance_});
  }
}

void DrawnPages::end_page() {
  if (in_sheet_) end_sheet();
}

void DrawnPages::end_file() { outline_pending_ = false; }

void DrawnPages::finish() {
  if (drew_ && !finished_) surface_.finish();
  finished_ = finished_ || drew_;
}

}  // namespace vellumix
