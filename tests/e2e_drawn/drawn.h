#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers.h"
#include "rows.h"
#include "sandbox.h"

namespace drawn {

// A sheet's cell grid as the drawn document shows it, measured on the
// digit ruler of its header: where column 0 starts and how wide a cell is.
struct SheetGrid {
  double left = 0;
  double cell_width = 0;
  double pitch = 0;  // from the digit ruler to the dash ruler below it
  const Word* ruler = nullptr;
};

// The grid of one sheet, from the ruler of `page_width` digits; a sheet
// without one fails the test and gives a grid with no ruler.
SheetGrid sheet_grid(const BoxPage& page, int page_width);

// A sheet's rows (UTF-8, from the grid's first column, trailing blanks and
// empty rows at the end left out, the header's stamp row masked), and
// whether the page-number row carries the continued mark.
struct ShownSheet {
  std::vector<std::string> rows;
  bool continued = false;
};

// The sheets `page_rows` (the raw rows of one page, read as characters)
// should be drawn on: rows longer than `columns` cells folded, the first
// piece `columns` cells long and the others going on at column `indent`; a
// wide character taking two cells (shown as itself and a blank) and never
// split; a character no installed font has as itself, as the text keeps
// it (it is drawn as U+FFFD). The first sheet
// takes `sheet_rows` rows; each after it repeats the page's six header rows,
// is continued, and takes the next sheet_rows - 6. Rows that show nothing
// at the end of the page take no sheet.
std::vector<ShownSheet> shown_sheets(const std::vector<std::u32string>& page_rows, int columns,
                                     int indent, int sheet_rows);

// A sheet as its words show it (pdftotext -bbox) on its grid: each word's
// characters in the cells from the one its left edge stands in (a wide
// character in two, the second shown as a blank), on the row of its
// bottom edge. The continued mark, in the first cells of the page-number
// row, is taken off its row.
ShownSheet read_sheet(const BoxPage& page, const SheetGrid& grid);

// The rows a sheet of `height` points holds when its rows are `pitch`
// apart: as many as fit inside margins of 10 mm.
int sheet_rows(double height, double pitch);

class DrawnTest : public e2e::Sandbox {
 protected:
  // The program with `args`, nothing from the environment about paper.
  e2e::Outcome print(const std::vector<std::string>& args) const;

  // Runs `args` (which name the printer) and checks that it went well.
  void print_ok(const std::vector<std::string>& args) const;

  // The raw listing of the same files: `args` with --format=raw and
  // --encoding=NAME added, printed to a file of its own; its pages, each
  // row read as characters with that encoding.
  std::vector<std::vector<std::u32string>> raw_rows(std::vector<std::string> args,
                                                    Encoding encoding) const;

  // The sheets of `pdf` show the raw pages row for row, as shown_sheets
  // lays them out on the grid of the page width (after the line numbers
  // when `numbered`), each page starting a sheet; no sheet has the fold
  // mark as text.
  ::testing::AssertionResult SheetsShowRows(const std::string& pdf,
                                            const std::vector<std::vector<std::u32string>>& raw,
                                            int page_width, bool numbered) const;

  // Prints `args` as `pdf` and as raw, and compares them sheet by sheet
  // (numbered unless an argument is -n).
  void expect_rows_match(const std::vector<std::string>& args, const std::string& pdf,
                         Encoding encoding, int page_width) const;
};

std::string encoding_name(Encoding encoding);

// One millimetre in points.
constexpr double mm = 72 / 25.4;

}  // namespace drawn
