#include "pages/contents.h"

#include <algorithm>
#include <string_view>

namespace vellumix {

namespace {

// The fields right of the name, each after a gap of two columns.
constexpr int gap = 2;
constexpr int lines_width = 8;
constexpr int page_width = 6;
constexpr int pages_width = 6;
constexpr int time_width = 16;  // "2026-12-01 14:03"
constexpr int numbers_width = gap + lines_width + gap + page_width + gap + pages_width;
constexpr int smallest_name_room = 16;

void put_ascii(std::vector<Cell>& cells, std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    cells.push_back(Cell{b, b, 1});
  }
}

// Blanks up to column `to`, from the row's span `span`.
void pad(std::vector<Cell>& cells, long& span, long to) {
  for (; span < to; ++span) cells.push_back(Cell{U' ', U' ', 1});
}

// Text ending at column `end`.
void put_right(std::vector<Cell>& cells, long& span, long end, std::string_view text) {
  pad(cells, span, end - long(text.size()));
  put_ascii(cells, text);
  span += long(text.size());
}

void put_left(std::vector<Cell>& cells, long& span, long at, std::string_view text) {
  pad(cells, span, at);
  put_ascii(cells, text);
  span += long(text.size());
}

}  // namespace

ContentsLayout::ContentsLayout(int columns, int rows) : columns_(std::max(columns, 1)) {
  per_sheet_ = std::size_t(std::max(rows - first_entry_row, 1));
  times_ = columns_ - numbers_width - gap - time_width >= smallest_name_room;
  name_room_ = std::max(columns_ - numbers_width - (times_ ? gap + time_width : 0), 4);
}

std::size_t ContentsLayout::sheets(std::size_t entries) const {
  return std::max<std::size_t>((entries + per_sheet_ - 1) / per_sheet_, 1);
}

void ContentsLayout::lay_out(const std::vector<ContentsEntry>& entries, std::size_t sheet,
                             const CellWidths& widths, std::vector<ContentsRow>& rows) const {
  rows.resize(first_entry_row);
  for (ContentsRow& row : rows) {
    row.cells.clear();
    row.lists = false;
  }
  put_ascii(rows[0].cells, sheet == 0 ? "Contents" : "Contents (continued)");
  const long lines_end = name_room_ + gap + lines_width;
  const long page_end = lines_end + gap + page_width;
  const long pages_end = page_end + gap + pages_width;
  const long time_at = pages_end + gap;
  {
    std::vector<Cell>& cells = rows[2].cells;
    put_ascii(cells, "File");
    long span = 4;
    put_right(cells, span, lines_end, "Lines");
    put_right(cells, span, page_end, "Page");
    put_right(cells, span, pages_end, "Pages");
    if (times_) put_left(cells, span, time_at, "Changed");
  }
  const std::size_t first = sheet * per_sheet_;
  const std::size_t last = std::min(entries.size(), first + per_sheet_);
  std::vector<Cell> name;
  for (std::size_t k = first; k < last; ++k) {
    const ContentsEntry& entry = entries[k];
    rows.emplace_back();
    ContentsRow& row = rows.back();
    row.lists = true;
    row.entry = k;
    std::vector<Cell>& cells = row.cells;
    // The name, losing its start when it is too wide for its room.
    name.resize(entry.name.size());
    const RowCells decoded = decode_row(entry.name, Encoding::utf8, widths, name.data());
    name.resize(decoded.count);
    long span = decoded.span;
    std::size_t from = 0;
    if (span > name_room_) {
      put_ascii(cells, "...");
      while (from < name.size() && span + 3 > name_room_) span -= name[from++].width;
      while (from < name.size() && name[from].width == 0) ++from;
      span += 3;
    }
    cells.insert(cells.end(), name.begin() + long(from), name.end());
    if (!entry.opened) {
      put_left(cells, span, name_room_ + gap, "cannot be opened");
      continue;
    }
    put_right(cells, span, lines_end, std::to_string(entry.lines));
    put_right(cells, span, page_end, entry.pages == 0 ? std::string("-") : std::to_string(entry.first_page));
    put_right(cells, span, pages_end, std::to_string(entry.pages));
    if (times_ && !entry.modified.empty()) put_left(cells, span, time_at, entry.modified);
  }
}

}  // namespace vellumix
