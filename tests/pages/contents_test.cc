// The contents sheet's rows, read back as text column by column: headings
// over their numbers, names cut at their start, files that could not be
// opened, times left out of a narrow grid, and entries continued on
// further sheets.

#include "pages/contents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fakes.h"

namespace vellumix {
namespace {

using testing::FakeWidths;

// A row's cells as UTF-8, a wide character followed by '_' for its
// second column, so columns can be counted in bytes of ASCII rows.
std::string text_of(const std::vector<Cell>& cells) {
  std::string text;
  for (const Cell& c : cells) {
    char32_t code = c.text;
    if (code < 0x80) {
      text += char(code);
    } else if (code < 0x800) {
      text += char(0xC0 | (code >> 6));
      text += char(0x80 | (code & 0x3F));
    } else {
      text += char(0xE0 | (code >> 12));
      text += char(0x80 | ((code >> 6) & 0x3F));
      text += char(0x80 | (code & 0x3F));
    }
    if (c.width == 2) text += '_';
  }
  return text;
}

std::vector<std::string> sheet(const std::vector<ContentsEntry>& entries, int columns, int rows,
                               std::size_t number) {
  FakeWidths widths;
  ContentsLayout layout(columns, rows);
  std::vector<ContentsRow> laid;
  layout.lay_out(entries, number, widths, laid);
  std::vector<std::string> texts;
  for (const ContentsRow& row : laid) texts.push_back(text_of(row.cells));
  return texts;
}

TEST(Contents, EntriesUnderTheirHeadings) {
  const std::vector<ContentsEntry> entries = {
      {"src/main.c", true, 120, 1, 2, "2026-12-01 14:03"},
      {"missing.txt", false, 0, 0, 0, ""},
      {"docs/a-rather-long-directory-name/and-a-long-file-name.txt", true, 1234567, 3, 20, ""},
      {"empty", true, 0, 0, 0, "2026-01-02 03:04"},
  };
  const std::vector<std::string> rows = sheet(entries, 80, 66, 0);
  // The name's room is what the numbers and the time leave of 80 columns:
  // the time ends in the last one.
  const std::vector<std::string> expected = {
      "Contents",
      "",
      "File                                     Lines    Page   Pages  Changed",
      "src/main.c                                 120       1       2  2026-12-01 14:03",
      "missing.txt                           cannot be opened",
      "...ory-name/and-a-long-file-name.txt   1234567       3      20",
      "empty                                        0       -       0  2026-01-02 03:04",
  };
  EXPECT_EQ(rows, expected);
}

TEST(Contents, WideNamesAndNarrowGrids) {
  // A name of wide characters loses whole characters at its start.
  const std::vector<ContentsEntry> wide = {{"目录/文件名字很长很长很长很长很长很长.c", true, 5, 1, 1, ""}};
  const std::vector<std::string> rows = sheet(wide, 80, 66, 0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].substr(0, 3), "...");
  EXPECT_NE(rows[3].find("长_.c"), std::string::npos);
  EXPECT_EQ(rows[3].find("目"), std::string::npos);
  // The numbers still end under their headings, counted in columns.
  FakeWidths widths;
  ContentsLayout layout(80, 66);
  std::vector<ContentsRow> laid;
  layout.lay_out(wide, 0, widths, laid);
  long column = 0, five_ends = 0;
  for (const Cell& c : laid[3].cells) {
    column += c.width;
    if (c.text == U'5') five_ends = column;
  }
  EXPECT_EQ(five_ends, long(rows[2].find("Lines") + 5));
  // Too narrow for the times: left out, with their heading.
  const std::vector<ContentsEntry> one = {{"a.c", true, 10, 1, 1, "2026-12-01 14:03"}};
  const std::vector<std::string> narrow = sheet(one, 50, 66, 0);
  EXPECT_EQ(narrow[2], "File                         Lines    Page   Pages");
  EXPECT_EQ(narrow[3], "a.c                             10       1       1");
}

TEST(Contents, ContinuedOverSheets) {
  std::vector<ContentsEntry> entries;
  for (int k = 0; k < 12; ++k) entries.push_back({"f" + std::to_string(k), true, 1, 1u + k, 1, ""});
  ContentsLayout layout(80, 8);  // five entries a sheet
  EXPECT_EQ(layout.sheets(entries.size()), 3u);
  EXPECT_EQ(layout.sheets(10), 2u);
  EXPECT_EQ(layout.sheets(0), 1u);  // a run of no files still has its sheet
  FakeWidths widths;
  std::vector<ContentsRow> rows;
  layout.lay_out(entries, 2, widths, rows);
  ASSERT_EQ(rows.size(), 5u);  // title, blank, headings, f10, f11
  EXPECT_EQ(text_of(rows[0].cells), "Contents (continued)");
  EXPECT_FALSE(rows[2].lists);
  EXPECT_TRUE(rows[3].lists);
  EXPECT_EQ(rows[3].entry, 10u);
  EXPECT_EQ(text_of(rows[4].cells).substr(0, 3), "f11");
  // The room is kept: a sheet laid out again after a longer one.
  layout.lay_out(entries, 0, widths, rows);
  EXPECT_EQ(rows.size(), 8u);
  EXPECT_EQ(text_of(rows[0].cells), "Contents");
}

}  // namespace
}  // namespace vellumix
