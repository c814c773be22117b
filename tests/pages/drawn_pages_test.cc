#include "pages/drawn_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "listing/page_choice.h"
#include "listing/header.h"
#include "listing/io.h"
#include "listing/print_file.h"
#include "tests/support/fake_surface.h"
#include "tests/support/fakes.h"

namespace vellumix {
namespace {

using testing::DrawnLine;
using testing::DrawnSheet;
using testing::FakeSurface;
using testing::FakeWidths;

const std::u32string continued = U"(continued)";

std::u32string text_of(const DrawnLine& line) {
  std::u32string s;
  for (const Glyph& g : line.glyphs) s += g.code_point;
  return s;
}

std::u32string ascii(const std::string& s) { return std::u32string(s.begin(), s.end()); }

std::string letters(int count, int from = 0) {
  std::string text;
  for (int k = 0; k < count; ++k) text += char('a' + (from + k) % 26);
  return text;
}

bool has_fold_mark_at(const DrawnSheet& sheet, double baseline) {
  for (const testing::DrawnMark& m : sheet.fold_marks) {
    if (m.baseline == baseline) return true;
  }
  return false;
}

class DrawnPagesTest : public ::testing::Test {
 protected:
  Paper a4 = *paper_named("a4");
  FakeSurface surface;
  FakeWidths widths;

  // Hands one row over, in room larger than it needs, as the listing does.
  static void row(DrawnPages& pages, const std::string& text, const RowFacts& facts) {
    char* at = pages.row_room(text.size() + 24);
    std::memcpy(at, text.data(), text.size());
    pages.end_row(at + text.size(), facts);
  }

  // A page of text rows without a header, one row a line from `line` on.
  static void page(DrawnPages& pages, const std::vector<std::string>& rows,
                   std::uint64_t line = 2) {
    pages.begin_page(1);
    for (const std::string& r : rows) row(pages, r, RowFacts{RowKind::text, 0, line++});
    pages.end_page();
  }

  // The grid every page is drawn on: the page width after the line
  // numbers, in the surface's font, on the paper turned whichever way
  // gives the larger type.
  Grid grid_of(const Paper& paper, int page_width, bool numbered = true) const {
    return fit_grid(paper, page_width, numbered, surface.font);
  }

  // Hands over a page as the listing does: its header, then its rows, one
  // a line, each after its number when it has one.
  static void listed_page(DrawnPages& pages, std::uint64_t number, int page_width,
                          const std::vector<std::string>& rows) {
    Settings settings;
    settings.page_width = page_width;
    pages.begin_page(number);
    print_header("MAIN.C", number, settings, Stamps{"12/22/26", "09:05:07"}, pages);
    std::uint64_t line = (number - 1) * Settings::lines_per_page + 1;
    for (const std::string& r : rows) text_row(pages, r, line++);
    pages.end_page();
  }

  static void text_row(DrawnPages& pages, const std::string& text, std::uint64_t line) {
    const std::size_t colon = text.find(": ");
    const bool numbered = colon != std::string::npos && colon >= 4 &&
                          text.find_first_not_of("0123456789") == colon;
    row(pages, text, RowFacts{RowKind::text, numbered ? colon + 2 : 0, line});
  }
};

TEST_F(DrawnPagesTest, DrawsEachRowInItsCellsOnItsBaseline) {
  DrawnPages pages(surface, widths, a4, 80, true);
  const Grid g = grid_of(a4, 80);
  pages.begin_file("A.TXT", "A.TXT", Encoding::utf8);
  page(pages, {"Printout", "", "ab c"});
  pages.end_file();

  ASSERT_EQ(surface.sheets.size(), 1u);
  const DrawnSheet& sheet = surface.sheets[0];
  EXPECT_TRUE(sheet.ended);
  EXPECT_DOUBLE_EQ(sheet.width, a4.width);
  EXPECT_DOUBLE_EQ(sheet.height, a4.height);
  EXPECT_EQ(sheet.type_changes, 1);
  EXPECT_DOUBLE_EQ(sheet.x_scale, g.type_size);
  EXPECT_DOUBLE_EQ(sheet.y_scale, g.type_size);
  EXPECT_DOUBLE_EQ(sheet.x_scale * surface.font.advance, g.cell_width);
  EXPECT_DOUBLE_EQ(sheet.y_scale * (surface.font.ascent + surface.font.descent), g.pitch);
  ASSERT_EQ(sheet.lines.size(), 2u);  // the empty row draws nothing but takes its place
  EXPECT_DOUBLE_EQ(sheet.lines[0].baseline, g.baseline(0));
  EXPECT_DOUBLE_EQ(sheet.lines[1].baseline, g.baseline(2));
  EXPECT_EQ(text_of(sheet.lines[1]), U"ab c");
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(sheet.lines[1].glyphs[k].x, g.x(k));
  EXPECT_TRUE(sheet.fold_marks.empty());
}

// The header as the listing writes it, then a line of the page width after
// its number: each ruler digit stands over the character of its column,
// the page number ends in column page_width, and the line fits whole.
TEST_F(DrawnPagesTest, RulersStandOverALineOfThePageWidthThatFitsWhole) {
  struct Case {
    const char* paper;
    int width;
    bool numbered;
    bool landscape;
  } cases[] = {
      {"a4", 80, true, false},     {"a4", 80, false, false},   {"letter", 80, true, false},
      {"a4", 132, true, true},     {"letter", 132, false, true}, {"a4", 500, true, true},
      {"letter", 500, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.width) + (c.numbered ? "" : " -n"));
    FakeSurface drawn;
    DrawnPages pages(drawn, widths, *paper_named(c.paper), c.width, c.numbered);
    const std::string text = (c.numbered ? "0001: " : "") + letters(c.width);
    pages.begin_file("MAIN.C", "MAIN.C", Encoding::utf8);
    listed_page(pages, 7, c.width, {text});

    ASSERT_EQ(drawn.sheets.size(), 1u);
    const DrawnSheet& sheet = drawn.sheets[0];
    EXPECT_EQ(sheet.width > sheet.height, c.landscape);
    ASSERT_EQ(sheet.lines.size(), 6u);
    const DrawnLine& page_number = sheet.lines[2];
    const DrawnLine& digits = sheet.lines[3];
    const DrawnLine& dashes = sheet.lines[4];
    const DrawnLine& line = sheet.lines[5];
    ASSERT_EQ(digits.glyphs.size(), std::size_t(c.width));
    ASSERT_EQ(dashes.glyphs.size(), std::size_t(c.width));
    ASSERT_EQ(line.glyphs.size(), text.size());
    EXPECT_TRUE(sheet.fold_marks.empty());
    for (int k = 0; k < c.width; ++k) {
      EXPECT_EQ(digits.glyphs[k].code_point, char32_t('0' + (k + 1) % 10));
      EXPECT_DOUBLE_EQ(digits.glyphs[k].x, line.glyphs[k].x);
      EXPECT_DOUBLE_EQ(dashes.glyphs[k].x, line.glyphs[k].x);
    }
    EXPECT_EQ(page_number.glyphs.back().code_point, U'7');
    EXPECT_DOUBLE_EQ(page_number.glyphs.back().x, line.glyphs[c.width - 1].x);
  }
}

// A row folds at the grid's last column, with a fold mark (a shape, not a
// character) in the margin, and goes on under the first text column.
TEST_F(DrawnPagesTest, LongRowsFoldAtTheLastColumnAndGoOnUnderTheText) {
  struct Case {
    bool numbered;
    std::string row;
    std::vector<std::pair<int, int>> pieces;  // per line: first column, cells
  } cases[] = {
      {true, "0001: " + letters(200), {{0, 86}, {6, 80}, {6, 40}}},
      {true, "0001: " + letters(81), {{0, 86}, {6, 1}}},
      {false, letters(200), {{0, 80}, {0, 80}, {0, 40}}},
      {false, letters(81), {{0, 80}, {0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row.size()) + (c.numbered ? "" : " -n"));
    FakeSurface drawn;
    DrawnPages pages(drawn, widths, a4, 80, c.numbered);
    const Grid g = grid_of(a4, 80, c.numbered);
    pages.begin_file("A.TXT", "A.TXT", Encoding::utf8);
    page(pages, {c.row, "next"});

    const DrawnSheet& sheet = drawn.sheets.at(0);
    ASSERT_EQ(sheet.lines.size(), c.pieces.size() + 1);
    std::u32string text;
    for (std::size_t line = 0; line < c.pieces.size(); ++line) {
      const DrawnLine& l = sheet.lines[line];
      const auto [first, cells] = c.pieces[line];
      EXPECT_DOUBLE_EQ(l.baseline, g.baseline(int(line)));
      ASSERT_EQ(l.glyphs.size(), std::size_t(cells)) << "line " << line;
      for (int k = 0; k < cells; ++k) EXPECT_DOUBLE_EQ(l.glyphs[k].x, g.x(first + k));
      text += text_of(l);
    }
    EXPECT_EQ(text, ascii(c.row));  // nothing between the pieces
    ASSERT_EQ(sheet.fold_marks.size(), c.pieces.size() - 1);
    for (std::size_t line = 0; line + 1 < c.pieces.size(); ++line) {
      EXPECT_DOUBLE_EQ(sheet.fold_marks[line].x, g.mark_x());
      EXPECT_DOUBLE_EQ(sheet.fold_marks[line].baseline, g.baseline(int(line)));
    }
    EXPECT_EQ(text_of(sheet.lines.back()), U"next");
    EXPECT_DOUBLE_EQ(sheet.lines.back().baseline, g.baseline(int(c.pieces.size())));
  }
}

// Each case: one row, and the lines it is drawn as, character by character
// with its column; every line but the last has a fold mark.
TEST_F(DrawnPagesTest, WideAndZeroWidthCharactersKeepTheirCells) {
  using Placed = std::vector<std::pair<char32_t, int>>;
  const std::string x79(79, 'x');
  auto xs = [](int n, int from = 0) {
    Placed p;
    for (int k = 0; k < n; ++k) p.push_back({U'x', from + k});
    return p;
  };
  auto join = [](Placed a, const Placed& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Placed number = {{U'0', 0}, {U'0', 1}, {U'0', 2}, {U'1', 3}, {U':', 4}, {U' ', 5}};
  struct Case {
    const char* what;
    bool numbered;
    std::string row;
    std::vector<Placed> lines;
  } cases[] = {
      {"wide after 79 moves on", false, x79 + "\xE4\xB8\xAD" "y",
       {xs(79), {{0x4E2D, 0}, {U'y', 2}}}},
      {"wide after 78 fits", false, x79.substr(1) + "\xE4\xB8\xAD", {join(xs(78), {{0x4E2D, 78}})}},
      {"accent over the letter before", false, "e\xCC\x81z", {{{U'e', 0}, {0x301, 0}, {U'z', 1}}}},
      {"accent over a wide character", false, "a\xE4\xB8\xAD\xCC\x81" "b",
       {{{U'a', 0}, {0x4E2D, 1}, {0x301, 1}, {U'b', 3}}}},
      {"accent starting the row", false, "\xCC\x81q", {{{0x301, 0}, {U'q', 0}}}},
      {"accent after a full row stays", false, std::string(80, 'x') + "\xCC\x81",
       {join(xs(80), {{0x301, 79}})}},
      {"wide goes on under the text column", true, "0001: " + x79 + "\xE4\xB8\xAD" "y",
       {join(number, xs(79, 6)), {{0x4E2D, 6}, {U'y', 8}}}},
      {"accent after a full numbered row stays", true, "0001: " + std::string(80, 'x') + "\xCC\x81",
       {join(join(number, xs(80, 6)), {{0x301, 85}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSurface drawn;
    DrawnPages pages(drawn, widths, a4, 80, c.numbered);
    const Grid g = grid_of(a4, 80, c.numbered);
    pages.begin_file("A.TXT", "A.TXT", Encoding::utf8);
    page(pages, {c.row});
    const DrawnSheet& sheet = drawn.sheets.at(0);
    ASSERT_EQ(sheet.lines.size(), c.lines.size());
    EXPECT_EQ(sheet.fold_marks.size(), c.lines.size() - 1);
    for (std::size_t line = 0; line < c.lines.size(); ++line) {
      const DrawnLine& l = sheet.lines[line];
      EXPECT_DOUBLE_EQ(l.baseline, g.baseline(int(line)));
      ASSERT_EQ(l.glyphs.size(), c.lines[line].size()) << "line " << line;
      for (std::size_t i = 0; i < l.glyphs.size(); ++i) {
        EXPECT_EQ(l.glyphs[i].code_point, c.lines[line][i].first) << line << ":" << i;
        EXPECT_DOUBLE_EQ(l.glyphs[i].x, g.x(c.lines[line][i].second)) << line << ":" << i;
      }
      if (line + 1 < c.lines.size()) {
        EXPECT_TRUE(has_fold_mark_at(sheet, l.baseline));
      }
    }
  }
}

// A full page with a few folded lines takes the rows the sheet has to
// spare: one sheet, in the document's one type.
TEST_F(DrawnPagesTest, FewFoldsUseTheSpareRows) {
  const Grid g = grid_of(a4, 80);
  std::vector<std::string> rows;
  for (int line = 1; line <= Settings::lines_per_page; ++line) {
    rows.push_back("0001: " + letters(line % 10 == 0 ? 150 : 40));
  }
  ASSERT_GE(g.rows, page_rows + 5);
  DrawnPages pages(surface, widths, a4, 80, true);
  pages.begin_file("A.TXT", "A.TXT", Encoding::utf8);
  listed_page(pages, 1, 80, rows);

  ASSERT_EQ(surface.sheets.size(), 1u);
  const DrawnSheet& sheet = surface.sheets[0];
  EXPECT_EQ(sheet.type_changes, 1);
  EXPECT_DOUBLE_EQ(sheet.y_scale, g.type_size);
  EXPECT_EQ(sheet.fold_marks.size(), 5u);
  EXPECT_EQ(sheet.lines.size(), 5u + 50 + 5);
  EXPECT_DOUBLE_EQ(sheet.lines.back().baseline, g.baseline(page_rows + 5 - 1));
}

// A page that needs 143 grid rows: its first sheet holds what fits, and
// each sheet after it repeats the header with the continued mark in the
// page-number row's first columns, then goes on where the sheet before
// stopped, in the same type. Every character is drawn once, in order,
// inside the rows.
TEST_F(DrawnPagesTest, OverfullPageGoesOnToSheetsThatRepeatItsHeader) {
  const Grid g = grid_of(a4, 80);
  std::vector<std::string> rows = {"0001: " + letters(7000)};  // 88 grid rows
  for (int line = 2; line <= Settings::lines_per_page; ++line) {
    rows.push_back("00" + std::to_string(10 + line) + ": " + letters(30, line) +
                   "\xE2\x95\x90");  // a box-drawing character at the end
  }
  const int needed = 6 + 88 + 49;
  const int last_rows = needed - g.rows - (g.rows - 6);
  ASSERT_GT(last_rows, 0);
  ASSERT_LE(last_rows, g.rows - 6);
  DrawnPages pages(surface, widths, a4, 80, true);
  pages.begin_file("BIG.TXT", "BIG.TXT", Encoding::utf8);
  listed_page(pages, 7, 80, rows);
  pages.end_file();

  ASSERT_EQ(surface.sheets.size(), 3u);
  const DrawnSheet& first = surface.sheets[0];
  const double last_baseline = g.baseline(g.rows - 1);
  std::u32string header;
  for (int line = 0; line < 5; ++line) header += text_of(first.lines[line]) + U"|";
  std::u32string drawn;
  std::size_t marks = 0;
  for (std::size_t s = 0; s < surface.sheets.size(); ++s) {
    SCOPED_TRACE("sheet " + std::to_string(s + 1));
    const DrawnSheet& sheet = surface.sheets[s];
    EXPECT_TRUE(sheet.ended);
    EXPECT_DOUBLE_EQ(sheet.width, first.width);
    EXPECT_EQ(sheet.outlines.size(), s == 0 ? 1u : 0u);
    std::size_t from = 0;
    std::size_t end = sheet.lines.size();
    if (s > 0) {
      // The same header rows in the same places, the mark over the page
      // number row's first blanks, in its cells.
      for (int line = 0; line < 5; ++line) {
        std::u32string expected = text_of(first.lines[line]);
        if (line == 2) expected.replace(0, continued.size(), continued);
        ASSERT_EQ(text_of(sheet.lines[line]), expected);
        EXPECT_DOUBLE_EQ(sheet.lines[line].baseline, first.lines[line].baseline);
        for (std::size_t k = 0; k < first.lines[line].glyphs.size(); ++k) {
          EXPECT_DOUBLE_EQ(sheet.lines[line].glyphs[k].x, first.lines[line].glyphs[k].x);
        }
        EXPECT_DOUBLE_EQ(sheet.lines[line].type_size, g.type_size);
      }
      EXPECT_DOUBLE_EQ(sheet.lines[2].glyphs[0].x, g.x(0));
      // The page goes on under the text column, after the header.
      EXPECT_DOUBLE_EQ(sheet.lines[5].baseline, g.baseline(6));
      from = 5;
    } else {
      for (const DrawnLine& l : sheet.lines) EXPECT_NE(text_of(l), continued);
    }
    for (std::size_t line = 0; line < end; ++line) {
      const DrawnLine& l = sheet.lines[line];
      EXPECT_DOUBLE_EQ(l.type_size, g.type_size);
      EXPECT_LE(l.baseline, last_baseline);
      for (const Glyph& glyph : l.glyphs) EXPECT_LE(glyph.x + g.cell_width, g.x(g.columns) + 1e-9);
      if (line >= from) drawn += text_of(l) + (line < 5 ? U"|" : U"");
    }
    for (const testing::DrawnMark& m : sheet.fold_marks) {
      EXPECT_DOUBLE_EQ(m.x, g.mark_x());
      EXPECT_LE(m.baseline, last_baseline);
    }
    marks += sheet.fold_marks.size();
  }
  EXPECT_EQ(marks, 87u);
  // Sheet 1 ends inside the long line, which goes on at the top of sheet 2.
  EXPECT_DOUBLE_EQ(first.lines.back().baseline, last_baseline);
  EXPECT_TRUE(has_fold_mark_at(first, last_baseline));
  const std::vector<DrawnLine>& second = surface.sheets[1].lines;
  const std::vector<DrawnLine>& third = surface.sheets[2].lines;
  EXPECT_DOUBLE_EQ(second[5].glyphs[0].x, g.x(6));
  EXPECT_DOUBLE_EQ(second.back().baseline, last_baseline);
  EXPECT_DOUBLE_EQ(third.back().baseline, g.baseline(6 + last_rows - 1));
  std::u32string expected = header + ascii(rows[0]);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    expected += ascii(rows[r].substr(0, rows[r].size() - 3)) + U"\u2550";
  }
  EXPECT_EQ(drawn, expected);
}

// Rows that draw nothing may run past the last row; only a row that draws
// something after them opens the next sheet, where they keep their places.
TEST_F(DrawnPagesTest, BlankRowsPastTheLastRowOpenNoSheet) {
  const Grid g = grid_of(a4, 80);
  struct Case {
    std::vector<std::string> tail;
    std::size_t sheets;
  } cases[] = {
      {{"", "", ""}, 1},
      {{"", "", "", "after"}, 2},
  };
  for (const Case& c : cases) {
    FakeSurface drawn;
    DrawnPages pages(drawn, widths, a4, 80, true);
    std::vector<std::string> rows(std::size_t(g.rows - 6), "0001: x");
    rows.insert(rows.end(), c.tail.begin(), c.tail.end());
    pages.begin_file("A.TXT", "A.TXT", Encoding::utf8);
    listed_page(pages, 1, 80, rows);
    ASSERT_EQ(drawn.sheets.size(), c.sheets);
    EXPECT_DOUBLE_EQ(drawn.sheets[0].lines.back().baseline, g.baseline(g.rows - 1));
    if (c.sheets == 2) {
      const std::vector<DrawnLine>& next = drawn.sheets[1].lines;
      ASSERT_EQ(next.size(), 5u + 1);  // the header, with the mark, and the row
      EXPECT_EQ(text_of(next[5]), U"after");
      EXPECT_DOUBLE_EQ(next[5].baseline, g.baseline(6 + 3));
    }
  }
}

// Nothing waits for the end of the page: each row is on the surface once
// it is handed over, and a full sheet is ended before the next begins.
TEST_F(DrawnPagesTest, APageIsDrawnAsItsRowsArrive) {
  DrawnPages pages(surface, widths, a4, 80, true);
  Settings settings;
  pages.begin_file("A.TXT", "A.TXT", Encoding::utf8);
  pages.begin_page(1);
  print_header("A.TXT", 1, settings, Stamps{"12/22/26", "09:05:07"}, pages);
  text_row(pages, "0001: hello", 1);
  ASSERT_EQ(surface.sheets.size(), 1u);
  ASSERT_EQ(surface.sheets[0].lines.size(), 6u);
  EXPECT_EQ(text_of(surface.sheets[0].lines[5]), U"0001: hello");
  text_row(pages, "0002: " + letters(10000), 2);
  ASSERT_GE(surface.sheets.size(), 2u);
  for (std::size_t s = 0; s + 1 < surface.sheets.size(); ++s) EXPECT_TRUE(surface.sheets[s].ended);
  EXPECT_FALSE(surface.sheets.back().ended);
  pages.end_page();
  EXPECT_TRUE(surface.sheets.back().ended);
}

// Outline entries on the first sheet of each file that drew one, with the
// file's name as given (its bytes read as UTF-8, a stray one as CP437),
// not its title; a file with no page draws nothing; the document ends
// once, when asked.
TEST_F(DrawnPagesTest, EachFileOutlinedOnItsFirstSheet) {
  DrawnPages pages(surface, widths, a4, 80, true);
  pages.begin_file("MAIN.C", "src/main.c", Encoding::utf8);
  page(pages, {"one"});
  listed_page(pages, 2, 80, {"0051: " + letters(8000)});  // two sheets
  pages.end_file();
  pages.begin_file("EMPTY.TXT", "EMPTY.TXT", Encoding::utf8);
  pages.end_file();
  pages.begin_file("MAIN.C", "\x81" "ber/main.c", Encoding::cp437);
  page(pages, {"three"});
  pages.end_file();
  EXPECT_EQ(surface.finishes, 0);
  pages.finish();
  pages.finish();

  ASSERT_EQ(surface.sheets.size(), 4u);
  EXPECT_EQ(surface.sheets[0].outlines, std::vector<std::string>{"src/main.c"});
  EXPECT_TRUE(surface.sheets[1].outlines.empty());
  EXPECT_TRUE(surface.sheets[2].outlines.empty());
  EXPECT_EQ(text_of(surface.sheets[2].lines[2]).substr(0, continued.size()), continued);
  EXPECT_EQ(surface.sheets[3].outlines, std::vector<std::string>{"\xC3\xBC" "ber/main.c"});
  EXPECT_EQ(surface.finishes, 1);
}

TEST_F(DrawnPagesTest, NothingDrawnFinishesNothing) {
  DrawnPages pages(surface, widths, a4, 80, true);
  pages.begin_file("EMPTY.TXT", "EMPTY.TXT", Encoding::utf8);
  pages.flush();
  pages.end_file();
  pages.finish();
  EXPECT_TRUE(surface.sheets.empty());
  EXPECT_EQ(surface.finishes, 0);
}

// The same bytes in files of different encodings, one after the other.
TEST_F(DrawnPagesTest, EachFileReadsInItsOwnEncoding) {
  const std::string bytes = "\xC9\xCD\xBB\x80\x0C";
  struct Case {
    Encoding encoding;
    std::u32string drawn;
  } cases[] = {
      {Encoding::cp437, U"\u2554\u2550\u2557\u00C7\u240C"},
      {Encoding::cp1252, U"\u00C9\u00CD\u00BB\u20AC\u240C"},
      {Encoding::latin1, U"\u00C9\u00CD\u00BB\uFFFD\u240C"},
      // C9 starts no sequence here, CD BB is one.
      {Encoding::utf8, U"\u2554\u037B\u00C7\u240C"},
      {Encoding::bytes, U"\u2554\u2550\u2557\u00C7\u240C"},
  };
  DrawnPages pages(surface, widths, a4, 80, true);
  for (const Case& c : cases) {
    pages.begin_file("A.TXT", "A.TXT", c.encoding);
    page(pages, {bytes});
    pages.end_file();
  }
  ASSERT_EQ(surface.sheets.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(surface.sheets[i].lines.size(), 1u);
    EXPECT_EQ(text_of(surface.sheets[i].lines[0]), cases[i].drawn) << int(cases[i].encoding);
  }
}

// The title (a name, or --title, from the command line) is UTF-8 even on
// a page whose text reads as CP437.
TEST_F(DrawnPagesTest, TheTitleRowReadsAsUtf8WhateverTheFilesEncoding) {
  DrawnPages pages(surface, widths, a4, 80, true);
  pages.begin_file("A.TXT", "a.txt", Encoding::cp437);
  pages.begin_page(1);
  row(pages, "Printout of \"\xC3\xA9t\xC3\xA9\"", RowFacts{RowKind::title, 13});
  row(pages, "\xC3\xA9", RowFacts{RowKind::text, 0, 1});
  pages.end_page();
  pages.end_file();
  ASSERT_EQ(surface.sheets.size(), 1u);
  ASSERT_EQ(surface.sheets[0].lines.size(), 2u);
  EXPECT_EQ(text_of(surface.sheets[0].lines[0]), U"Printout of \"\u00E9t\u00E9\"");
  EXPECT_EQ(text_of(surface.sheets[0].lines[1]), U"\u251C\u2310");
}

// A page drawn alone (--pages) is the sheet it is in the whole document:
// with the file's page 1 left out, a byte-order mark starting line 51 is
// still drawn as the invisible character it is there, not dropped as line
// 1's would be. The outline entry goes to the file's first drawn sheet.
TEST_F(DrawnPagesTest, APageLeftOutLeavesTheOthersAsInTheWholeDocument) {
  testing::FakeFiles files;
  for (int i = 1; i <= 120; ++i) {
    files.files["main.c"].text += (i == 51 ? "\xEF\xBB\xBFx" : i == 70 ? letters(300) : "line") +
                                  std::string("\n");
  }
  auto draw = [&](FakeSurface& drawn, const char* list) {
    DrawnPages pages(drawn, widths, a4, 80, true);
    std::string why;
    const PageRanges chosen = *parse_page_ranges(list, why);
    PageChoice only(pages, chosen);
    testing::RecordingConsole console;
    testing::FakeKeyboard keyboard;
    ListingIo io{only, console, keyboard, files, widths};
    Settings settings;
    settings.encoding = Encoding::utf8;
    ASSERT_TRUE(print_file("main.c", "MAIN.C", settings, Stamps{"12/22/26", "09:05:07"}, io));
    pages.finish();
  };
  FakeSurface whole, second;
  draw(whole, "1-");
  draw(second, "2");
  ASSERT_EQ(whole.sheets.size(), 3u);
  ASSERT_EQ(second.sheets.size(), 1u);
  const DrawnSheet& expected = whole.sheets[1];
  const DrawnSheet& sheet = second.sheets[0];
  ASSERT_EQ(sheet.lines.size(), expected.lines.size());
  for (std::size_t k = 0; k < sheet.lines.size(); ++k) {
    EXPECT_EQ(text_of(sheet.lines[k]), text_of(expected.lines[k])) << "line " << k;
  }
  EXPECT_EQ(text_of(sheet.lines[5]), U"0051: \u2B1Ax");  // the header's empty row draws none
  EXPECT_EQ(sheet.fold_marks.size(), expected.fold_marks.size());
  EXPECT_EQ(sheet.outlines, std::vector<std::string>{"main.c"});
}

// A listing of three pages, two of them with a folded line: a sheet a
// page, all in one type.
TEST_F(DrawnPagesTest, AListingIsDrawnPageBySheetInOneType) {
  DrawnPages pages(surface, widths, a4, 80, true);
  testing::FakeFiles files;
  for (int i = 1; i <= 120; ++i) {
    files.files["main.c"].text += i == 2                ? "\tx\f\n"
                                  : i == 60 || i == 110 ? letters(300) + "\n"
                                                        : "line\n";
  }
  testing::RecordingConsole console;
  testing::FakeKeyboard keyboard;
  ListingIo io{pages, console, keyboard, files, widths};
  Settings settings;
  settings.encoding = Encoding::utf8;
  ASSERT_TRUE(print_file("main.c", "MAIN.C", settings, Stamps{"12/22/26", "09:05:07"}, io));
  pages.finish();

  ASSERT_EQ(surface.sheets.size(), 3u);
  // The empty header row draws nothing; a line of 306 columns takes 4 rows.
  const std::size_t lines[] = {55, 58, 28};
  const std::size_t folds[] = {0, 3, 3};
  const Grid g = grid_of(a4, 80);
  for (int s = 0; s < 3; ++s) {
    const DrawnSheet& sheet = surface.sheets[s];
    EXPECT_EQ(sheet.lines.size(), lines[s]) << s;
    EXPECT_EQ(sheet.fold_marks.size(), folds[s]) << s;
    EXPECT_EQ(sheet.outlines.size(), s == 0 ? 1u : 0u);
    EXPECT_EQ(sheet.type_changes, 1) << s;
    EXPECT_DOUBLE_EQ(sheet.x_scale, g.type_size) << s;
    EXPECT_DOUBLE_EQ(sheet.y_scale, g.type_size) << s;
  }
  const DrawnSheet& first = surface.sheets[0];
  EXPECT_EQ(text_of(first.lines[0]), U"Printout of \"MAIN.C\"");
  // "0002: ", the tab to column 10, "x", the form feed's picture.
  EXPECT_EQ(text_of(first.lines[6]), U"0002:     x\u240C");
  EXPECT_DOUBLE_EQ(first.lines[6].glyphs.back().x, grid_of(a4, 80).x(11));
  EXPECT_DOUBLE_EQ(first.lines[6].baseline, grid_of(a4, 80).baseline(7));
  EXPECT_EQ(surface.finishes, 1);
}

}  // namespace
}  // namespace vellumix
