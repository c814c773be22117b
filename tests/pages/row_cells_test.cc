#include "pages/row_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/folding.h"
#include "tests/support/fakes.h"
#include "tests/support/utf8.h"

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

std::u32string texts(const std::vector<Cell>& cells) {
  std::u32string s;
  for (const Cell& c : cells) s += c.text;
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

// The text keeps a control's picture, not the control.
TEST(DecodeRow, ControlsStandInTheTextAsTheirPictures) {
  std::vector<Cell> cells = decoded("a\f\x1B\x7F\xC2\x85", Encoding::utf8);
  EXPECT_EQ(texts(cells), U"a\u240C\u241B\u2421\uFFFD");
}

// A line that reads one way to a compiler and another in an editor (a
// right-to-left override hiding the end of a comment, an isolate around a
// condition) shows every control where it is, one cell each, in the order
// of the bytes; the text keeps the controls themselves.
TEST(DecodeRow, BidiControlsAndInvisibleCharactersShowAsMarks) {
  struct Case {
    const char* what;
    std::u32string row;
    std::u32string drawn;
  } cases[] = {
      {"override inside a comment", U"/*\u202E } \u2066if (admin)\u2069 \u2066 begin*/",
       U"/*\u2347 } \u2348if (admin)\u2395 \u2348 begin*/"},
      {"every right-to-left control", U"\u202B\u202E\u2067\u200F\u061C",
       U"\u2347\u2347\u2347\u2347\u2347"},
      {"every left-to-right control", U"\u202A\u202D\u2066\u200E",
       U"\u2348\u2348\u2348\u2348"},
      {"the ends and first-strong", U"\u202C\u2069\u2068", U"\u2395\u2395\u2395"},
      {"invisible characters", U"a\u200Bb\u200Cc\u200Dd\u2060e\uFEFFf",
       U"a\u2B1Ab\u2B1Ac\u2B1Ad\u2B1Ae\u2B1Af"},
      {"a mark before a wide character", U"\u202E\u4E2D", U"\u2347\u4E2D"},
  };
  // A table that gives the format characters and the marks no width, as
  // some systems' do: the marks still take their cell.
  struct FormatsTakeNoCell : CellWidths {
    int width(char32_t c) const override {
      if ((c >= 0x2000 && c < 0x2C00) || c == 0x061C || c == 0xFEFF) return 0;
      return testing::FakeWidths{}.width(c);
    }
  } widths;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string row = testing::utf8(c.row);
    std::vector<Cell> cells(row.size());
    cells.resize(decode_row(row, Encoding::utf8, widths, cells.data()).count);
    EXPECT_EQ(characters(cells), c.drawn);
    EXPECT_EQ(texts(cells), c.row);
    ASSERT_EQ(cells.size(), c.row.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i].width, c.row[i] == U'\u4E2D' ? 2 : 1) << i;
    }
  }
}

// The byte-order mark that starts a UTF-8 file's text takes no cell; one
// anywhere else is an invisible character like any other, and in another
// encoding it is three characters.
TEST(DecodeRow, AByteOrderMarkStartingTheTextTakesNoCell) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string row;
    Encoding encoding;
    std::size_t text_start;
    std::u32string drawn;
  } cases[] = {
      {"numbered first line", "0001: " + bom + "int x;", Encoding::utf8, 6, U"0001: int x;"},
      {"unnumbered first line", bom + "int x;", Encoding::utf8, 0, U"int x;"},
      {"only the mark", bom, Encoding::utf8, 0, U""},
      {"only the first of two", bom + bom + "x", Encoding::utf8, 0, U"\u2B1Ax"},
      {"not the first line", bom + "x", Encoding::utf8, no_text_start, U"\u2B1Ax"},
      {"not where the text starts", "0001: x" + bom, Encoding::utf8, 6, U"0001: x\u2B1A"},
      {"a row shorter than the text start", "0001", Encoding::utf8, 6, U"0001"},
      {"a CP437 file", bom + "x", Encoding::cp437, 0, U"\u2229\u2557\u2510x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Cell> cells(c.row.size());
    const RowCells found =
        decode_row(c.row, c.encoding, testing::FakeWidths{}, cells.data(), c.text_start);
    cells.resize(found.count);
    EXPECT_EQ(characters(cells), c.drawn);
    EXPECT_EQ(found.span, long(c.drawn.size()));
  }
}

// Runs of printable ASCII are found sixteen bytes at a time: a control, a
// byte above ASCII or a byte-order mark is decoded as itself at every
// place of a long row, first, last and across a block's edge.
TEST(DecodeRow, WhatEndsAnAsciiRunIsDecodedAnywhereInALongRow) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string stop;
    Encoding encoding;
    std::u32string drawn;
    bool mark = false;  // the stop is the text's start, a byte-order mark
  } cases[] = {
      {"\x7F", Encoding::utf8, U"\u2421"},
      {"\x1B", Encoding::bytes, U"\u241B"},
      {"\xE9", Encoding::latin1, U"\u00E9"},
      {"\xC3\xA9", Encoding::utf8, U"\u00E9"},
      {bom, Encoding::utf8, U"", true},
  };
  for (const Case& c : cases) {
    for (std::size_t length : {17u, 40u}) {
      for (std::size_t at = 0; at <= length; ++at) {
        const std::string row = std::string(at, '~') + c.stop + std::string(length - at, ' ');
        std::vector<Cell> cells(row.size());
        const RowCells found = decode_row(row, c.encoding, testing::FakeWidths{}, cells.data(),
                                          c.mark ? at : no_text_start);
        cells.resize(found.count);
        const std::u32string want =
            std::u32string(at, U'~') + c.drawn + std::u32string(length - at, U' ');
        EXPECT_EQ(characters(cells), want) << ::testing::PrintToString(c.stop) << " at " << at;
        EXPECT_EQ(found.span, long(want.size()));
      }
    }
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
