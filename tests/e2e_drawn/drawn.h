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

// What pdftotext -fixed gives for `page_rows` (the raw rows of one page,
// read as characters): the header's stamp row masked; rows of more than
// `columns` cells cut into rows of `columns` cells, each but the last with
// its continuation mark; a wide character followed by the blank its second
// cell shows as; a character no installed font has as U+FFFD; trailing
// blanks and empty rows at the end left out.
struct ShownRow {
  std::string text;  // UTF-8
  bool marked = false;
};
std::vector<ShownRow> shown_rows(const std::vector<std::u32string>& page_rows, int columns);

// The lines of pdftotext -fixed for one sheet as rows: the common left
// margin and trailing blanks removed, the stamp row masked, a trailing
// continuation mark taken off into `marked`, empty lines at the end left
// out.
std::vector<ShownRow> read_rows(const std::vector<std::string>& lines);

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

  // Every sheet of `pdf` shows its raw page row for row, and there is one
  // sheet per page.
  ::testing::AssertionResult SheetsShowRows(const std::string& pdf,
                                            const std::vector<std::vector<std::u32string>>& raw,
                                            int page_width) const;

  // Prints `args` as `pdf` and as raw, and compares them sheet by sheet.
  void expect_rows_match(const std::vector<std::string>& args, const std::string& pdf,
                         Encoding encoding, int page_width) const;
};

std::string encoding_name(Encoding encoding);

// One millimetre in points.
constexpr double mm = 72 / 25.4;

}  // namespace drawn
