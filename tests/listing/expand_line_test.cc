#include "listing/expand_line.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace vellumix
