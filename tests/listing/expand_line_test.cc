#include "listing/expand_line.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fakes.h"

namespace vellumix {
namespace {

std::string expanded(std::string_view piece, int tab_width) {
  std::string out(expanded_capacity(piece.size(), tab_width), '?');
  char* end = expand_line(piece, tab_width, out.data());
  out.resize(std::size_t(end - out.data()));
  return out;
}

TEST(ExpandLine, TabTakesBlanksByColumn) {
  struct Case {
    int tab_width;
    int column;
    int blanks;
  } cases[] = {
      {4, 0, 4}, {4, 1, 3}, {4, 2, 2}, {4, 3, 5}, {4, 4, 4}, {4, 7, 5},
      {6, 0, 6}, {6, 4, 2}, {6, 5, 7},
      {8, 0, 8}, {8, 6, 2}, {8, 7, 9}, {8, 15, 9},
  };
  for (const Case& c : cases) {
    std::string before(std::size_t(c.column), 'x');
    EXPECT_EQ(expanded(before + "\tY", c.tab_width),
              before + std::string(std::size_t(c.blanks), ' ') + "Y")
        << "width " << c.tab_width << " column " << c.column;
  }
}

TEST(ExpandLine, NulIsDroppedAndColumnsCountPrintedBytes) {
  EXPECT_EQ(expanded(std::string("ab\0cd", 5), 4), "abcd");
  // After "ab" and a dropped NUL the tab is at column 2, not 3.
  EXPECT_EQ(expanded(std::string("ab\0\tc", 5), 4), "ab  c");
  EXPECT_EQ(expanded(std::string("\0\0", 2), 8), "");
}

TEST(ExpandLine, OtherControlBytesAreCopied) {
  EXPECT_EQ(expanded("a\fb\x1b[1m\x7f", 8), "a\fb\x1b[1m\x7f");
}

TEST(ExpandLine, ManyTabsExpandFullyWithoutLimit) {
  std::string tabs(499, '\t');
  EXPECT_EQ(expanded(tabs, 8), std::string(499 * 8, ' '));
  // Tabs alternating with one character: each tab sits one short of a stop.
  std::string mixed;
  for (int i = 0; i < 499; ++i) mixed += i % 2 ? '\t' : 'x';
  std::string out = expanded(mixed, 4);
  EXPECT_EQ(out.size(), 250u + 249u * 3u);
}

// Drawn pages: a tab always goes to the next stop, columns are cells, and
// the column goes on across the pieces of one line.
struct Stops {
  std::string out;
  std::size_t column;
};

Stops to_stops(std::string_view piece, int tab_width, bool utf8, bool file_start = false,
               std::size_t column = 0) {
  testing::FakeWidths widths;
  std::string out(expanded_capacity(piece.size(), tab_width), '?');
  char* end = expand_to_tab_stops(piece, tab_width, utf8, widths, file_start, column, out.data());
  out.resize(std::size_t(end - out.data()));
  return {out, column};
}

TEST(ExpandToTabStops, ATabGoesToTheNextStopAlways) {
  struct Case {
    int tab_width;
    int column;
    int blanks;
  } cases[] = {
      {4, 0, 4}, {4, 1, 3}, {4, 3, 1}, {4, 4, 4}, {4, 7, 1},
      {8, 0, 8}, {8, 6, 2}, {8, 7, 1}, {8, 8, 8}, {8, 15, 1},
      {3, 2, 1}, {3, 5, 1}, {1, 0, 1}, {1, 9, 1}, {32, 31, 1}, {32, 0, 32},
  };
  for (const Case& c : cases) {
    const std::string before(std::size_t(c.column), 'x');
    for (bool utf8 : {false, true}) {
      const Stops got = to_stops(before + "\tY", c.tab_width, utf8);
      EXPECT_EQ(got.out, before + std::string(std::size_t(c.blanks), ' ') + "Y")
          << "width " << c.tab_width << " column " << c.column << " utf8 " << utf8;
      EXPECT_EQ(got.column, std::size_t(c.column + c.blanks + 1));
    }
  }
}

TEST(ExpandToTabStops, ColumnsAreCells) {
  const std::string e_acute = "\xC3\xA9";       // one cell, two bytes
  const std::string han = "\xE4\xB8\xAD";       // two cells
  const std::string combining = "e\xCC\x81";    // e and an acute: one cell
  struct Case {
    const char* what;
    std::string piece;
    bool utf8;
    std::string out;
  } cases[] = {
      {"an accent is one cell", "int " + e_acute + ";\tx", true, "int " + e_acute + ";  x"},
      {"a wide character two", han + "\tx", true, han + "      x"},
      {"a combining mark none", combining + "\tx", true, combining + "       x"},
      {"a stray byte one", "a\xFF\tx", true, "a\xFF      x"},
      {"a control byte one, drawn as its picture", "a\x1B\tx", true, "a\x1B      x"},
      {"single-byte: one a byte", "caf\xE9\tx", false, "caf\xE9    x"},
      {"NUL dropped", std::string("ab\0\tc", 5), false, "ab      c"},
      {"tabs in a row", "\t\tx", false, std::string(16, ' ') + "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_stops(c.piece, 8, c.utf8).out, c.out) << c.what;
}

// Runs of plain bytes are scanned sixteen at a time: a tab, a NUL or (in
// UTF-8) a character of several bytes is found at every place of a long
// piece, first, last and across a block's edge.
TEST(ExpandToTabStops, WhatEndsARunIsFoundAnywhereInALongPiece) {
  struct Case {
    std::string stop;
    bool utf8;
    std::string out;  // what it becomes at an even column, tabs 2 wide
    std::size_t cells;
  } cases[] = {
      {"\t", false, "  ", 2},
      {"\t", true, "  ", 2},
      {std::string(1, '\0'), true, "", 0},
      {"\xC3\xA9", true, "\xC3\xA9", 1},
      {"\xE9", false, "\xE9", 1},
  };
  for (const Case& c : cases) {
    for (std::size_t length : {17u, 40u}) {
      for (std::size_t at = 0; at <= length; at += 2) {
        const std::string before(at, 'x');
        const std::string after(length - at, 'y');
        const Stops got = to_stops(before + c.stop + after, 2, c.utf8);
        EXPECT_EQ(got.out, before + c.out + after)
            << ::testing::PrintToString(c.stop) << " at " << at << " of " << length;
        EXPECT_EQ(got.column, length + c.cells);
      }
    }
  }
}

TEST(ExpandToTabStops, TheColumnGoesOnAcrossPieces) {
  const Stops first = to_stops("abcdefghij", 8, false);
  EXPECT_EQ(first.column, 10u);
  const Stops second = to_stops("\tx", 8, false, false, first.column);
  EXPECT_EQ(second.out, "      x");
  EXPECT_EQ(second.column, 17u);
}

// On the file's first piece a UTF-8 byte-order mark is copied and takes no
// column; anywhere else, or in a single-byte file, it is characters.
TEST(ExpandToTabStops, AByteOrderMarkStartingTheFileTakesNoColumn) {
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(to_stops(bom + "ab\tc", 4, true, true).out, bom + "ab  c");
  EXPECT_EQ(to_stops(bom + "\tc", 4, true, true).out, bom + "    c");
  EXPECT_EQ(to_stops(bom + "ab\tc", 4, true, true).column, 5u);
  EXPECT_EQ(to_stops(bom + "ab\tc", 4, true, false).out, bom + "ab c");  // the mark a cell
  EXPECT_EQ(to_stops(bom + "ab\tc", 4, false, true).out, bom + "ab" + std::string(3, ' ') + "c");
}

}  // namespace
}  // namespace vellumix
