#include "pages/row_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/folding.h"
#include "tests/support/fakes.h"

namespace vellumix {
namespace {

std::vector<Cell> decoded(const std::string& row, Encoding encoding, RowCells* found = nullptr) {
  std::vector<Cell> cells(row.size());
  RowCells f = decode_row(row, encoding, testing::FakeWidths{}, cells.data());
  cells.resize(f.count);
  if (found) *found = f;
  return cells;
}

std::u32string characters(const std::vector<Cell>& cells) {
  std::u32string s;
  for (const Cell& c : cells) s += c.code_point;
  return s;
}

TEST(DecodeRow, ControlsShowAsPicturesInOneCell) {
  struct Case {
    std::string row;
    Encoding encoding;
    std::u32string drawn;
  } cases[] = {
      {"a\fb", Encoding::utf8, U"a\u240Cb"},
      {std::string("\0\x1B[0m", 5), Encoding::cp437, U"\u2400\u241B[0m"},
      {"x\by\x7F", Encoding::latin1, U"x\u2408y\u2421"},
      {"\r\n\x1F", Encoding::bytes, U"\u240D\u240A\u241F"},
      // C1 controls, from UTF-8 and ISO 8859-1, have no picture.
      {"\xC2\x85|\xC2\x9F", Encoding::utf8, U"\uFFFD|\uFFFD"},
      {"\x80\x9F\xA0", Encoding::latin1, U"\uFFFD\uFFFD\u00A0"},
      {"\x80\x81", Encoding::cp1252, U"\u20AC\uFFFD"},
      {"\xC9\xCD\xBB", Encoding::cp437, U"\u2554\u2550\u2557"},
  };
  for (const Case& c : cases) {
    RowCells found;
    std::vector<Cell> cells = decoded(c.row, c.encoding, &found);
    EXPECT_EQ(characters(cells), c.drawn) << ::testing::PrintToString(c.row);
    for (const Cell& cell : cells) EXPECT_EQ(cell.width, 1);
    EXPECT_EQ(found.span, long(c.drawn.size()));
    EXPECT_FALSE(found.has_wide);
  }
}

TEST(DecodeRow, WidthsComeFromTheTable) {
  RowCells found;
  // "a", an ideograph, "e" with a combining acute, a smiling face.
  std::vector<Cell> cells =
      decoded("a\xE4\xB8\xAD" "e\xCC\x81\xF0\x9F\x98\x80", Encoding::utf8, &found);
  ASSERT_EQ(characters(cells), U"a\u4E2De\u0301\U0001F600");
  std::vector<int> widths;
  for (const Cell& c : cells) widths.push_back(c.width);
  EXPECT_EQ(widths, (std::vector<int>{1, 2, 1, 0, 2}));
  EXPECT_EQ(found.span, 6);
  EXPECT_TRUE(found.has_wide);
}

TEST(FoldedRows, CountsTheRowsARowTakes) {
  const std::string wide = "\xE4\xB8\xAD";  // two cells
  struct Case {
    const char* what;
    std::string row;
    int columns;
    long rows;
  } cases[] = {
      {"empty", "", 80, 1},
      {"exactly full", std::string(80, 'x'), 80, 1},
      {"one over", std::string(81, 'x'), 80, 2},
      {"three rows", std::string(200, 'x'), 80, 3},
      {"a mark after a full row stays", std::string(80, 'x') + "\xCC\x81", 80, 1},
      {"wide fits at the end", std::string(78, 'x') + wide, 80, 1},
      {"wide moves to the next row", std::string(79, 'x') + wide, 80, 2},
      {"wide only", [&] {
         std::string s;
         for (int i = 0; i < 81; ++i) s += wide;
         return s;
       }(), 81, 3},  // 40 a row: the last column of each stays empty
  };
  for (const Case& c : cases) {
    RowCells found;
    std::vector<Cell> cells = decoded(c.row, Encoding::utf8, &found);
    EXPECT_EQ(folded_rows(cells.data(), found, c.columns), c.rows) << c.what;
  }
}

}  // namespace
}  // namespace vellumix
