#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pages/row_cells.h"
#include "ports/cell_widths.h"

namespace vellumix {

// One file of a run as the contents sheet lists it.
struct ContentsEntry {
  std::string name;        // as given, UTF-8
  bool opened = true;      // false: listed as "cannot be opened"
  std::uint64_t lines = 0;
  std::uint64_t first_page = 0;  // in the run's numbering, as the footer's "page N"
  std::uint64_t pages = 0;
  std::string modified;    // "2026-12-01 14:03", or empty when not known
};

// A row of a contents sheet, as its cells from column 0, and the entry it
// lists (for a link to the file's first sheet), if any.
struct ContentsRow {
  std::vector<Cell> cells;
  bool lists = false;
  std::size_t entry = 0;
};

// The contents laid out on sheets of a grid's columns and rows: the title
// ("Contents", then "Contents (continued)" on each further sheet), a blank
// row, the headings ("File", "Lines", "Page", "Pages", "Changed"), then one
// row an entry: its name, its numbers right-aligned under their headings
// and its time. A name too wide for its room loses its start, shown as
// "..."; a grid too narrow for the times leaves them out. A file that
// could not be opened says "cannot be opened" where its numbers would be.
class ContentsLayout {
 public:
  ContentsLayout(int columns, int rows);

  // The sheets `entries` entries take (one at least).
  std::size_t sheets(std::size_t entries) const;
  // The rows of the given sheet (from 0) into rows, whose room is kept.
  void lay_out(const std::vector<ContentsEntry>& entries, std::size_t sheet,
               const CellWidths& widths, std::vector<ContentsRow>& rows) const;

  // The entry rows of a sheet start at this grid row.
  static constexpr int first_entry_row = 3;

 private:
  int columns_;
  std::size_t per_sheet_;
  bool times_;
  int name_room_;
};

}  // namespace vellumix
