#include "pages/drawn_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

constexpr char32_t mark = 0x21B5;

std::u32string text_of(const DrawnLine& line) {
  std::u32string s;
  for (const Glyph& g : line.glyphs) s += g.code_point;
  return s;
}

std::u32string ascii(const std::string& s) { return std::u32string(s.begin(), s.end()); }

class DrawnPagesTest : public ::testing::Test {
 protected:
  Paper a4 = *paper_named("a4");
  FakeSurface surface;
  FakeWidths widths;

  // Hands one row over, in room larger than it needs, as the listing does.
  static void row(DrawnPages& pages, const std::string& text) {
    char* at = pages.row_room(text.size() + 24);
    std::memcpy(at, text.data(), text.size());
    pages.end_row(at + text.size());
  }

  static void page(DrawnPages& pages, const std::vector<std::string>& rows) {
    pages.begin_page(1);
    for (const std::string& r : rows) row(pages, r);
    pages.end_page();
  }

  // The grid a page that needs no shrinking is drawn on: the header's six
  // rows and the page's lines, in the surface's font, on the paper turned
  // whichever way gives the larger type.
  Grid grid_of(const Paper& paper, int page_width) const {
    return fit_grid(paper, page_width, 6 + Settings::lines_per_page, surface.font);
  }

  // x of a column on the sheet that was drawn, or of the mark for -1.
  static double x_at(const Grid& g, int column) { return column < 0 ? g.mark_x() : g.x(column); }
};

TEST_F(DrawnPagesTest, DrawsEachRowInItsCellsOnItsBaseline) {
  DrawnPages pages(surface, widths, a4, 80);
  const Grid g = grid_of(a4, 80);
  pages.begin_file("A.TXT", Encoding::utf8);
  page(pages, {"Printout", "", "ab c"});
  pages.end_file();

  ASSERT_EQ(surface.sheets.size(), 1u);
  const DrawnSheet& sheet = surface.sheets[0];
  EXPECT_TRUE(sheet.ended);
  EXPECT_DOUBLE_EQ(sheet.width, a4.width);
  EXPECT_DOUBLE_EQ(sheet.height, a4.height);
  EXPECT_EQ(sheet.type_changes, 1);
  EXPECT_DOUBLE_EQ(sheet.x_scale * surface.font.advance, g.cell_width);
  EXPECT_DOUBLE_EQ(sheet.y_scale * (surface.font.ascent + surface.font.descent), g.pitch);
  ASSERT_EQ(sheet.lines.size(), 2u);  // the empty row draws nothing but takes its place
  EXPECT_DOUBLE_EQ(sheet.lines[0].baseline, g.baseline(0));
  EXPECT_DOUBLE_EQ(sheet.lines[1].baseline, g.baseline(2));
  EXPECT_EQ(text_of(sheet.lines[1]), U"ab c");
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(sheet.lines[1].glyphs[k].x, g.x(k));
}

// The header as the listing writes it, then a line of exactly the page
// width: each ruler digit stands over the character of its column, and
// the page number ends in the last column.
TEST_F(DrawnPagesTest, RulersStandOverTheText) {
  struct Case {
    const char* paper;
    int width;
    bool landscape;
  } cases[] = {
      {"a4", 80, false},    {"letter", 80, false}, {"a4", 132, true},
      {"letter", 132, true}, {"a4", 500, true},     {"letter", 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.width));
    FakeSurface drawn;
    DrawnPages pages(drawn, widths, *paper_named(c.paper), c.width);
    Settings settings;
    settings.page_width = c.width;
    std::string text;
    for (int k = 0; k < c.width; ++k) text += char('a' + k % 26);
    pages.begin_file("MAIN.C", Encoding::utf8);
    pages.begin_page(1);
    print_header("MAIN.C", 7, settings, Stamps{"12/22/26", "09:05:07"}, pages);
    row(pages, text);
    pages.end_page();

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
    ASSERT_EQ(line.glyphs.size(), std::size_t(c.width));  // no fold, no mark
    for (int k = 0; k < c.width; ++k) {
      EXPECT_EQ(digits.glyphs[k].code_point, char32_t('0' + (k + 1) % 10));
      EXPECT_DOUBLE_EQ(digits.glyphs[k].x, line.glyphs[k].x);
      EXPECT_DOUBLE_EQ(dashes.glyphs[k].x, line.glyphs[k].x);
    }
    EXPECT_EQ(page_number.glyphs.back().code_point, U'7');
    EXPECT_DOUBLE_EQ(page_number.glyphs.back().x, line.glyphs.back().x);
  }
}

TEST_F(DrawnPagesTest, LongRowsFoldWithAMarkInTheMargin) {
  DrawnPages pages(surface, widths, a4, 80);
  const Grid g = grid_of(a4, 80);
  std::string text;
  for (int k = 0; k < 200; ++k) text += char('a' + k % 26);
  pages.begin_file("A.TXT", Encoding::utf8);
  page(pages, {text, "next"});

  const DrawnSheet& sheet = surface.sheets.at(0);
  ASSERT_EQ(sheet.lines.size(), 4u);
  std::u32string drawn;
  for (int line = 0; line < 3; ++line) {
    const DrawnLine& l = sheet.lines[line];
    EXPECT_DOUBLE_EQ(l.baseline, g.baseline(line));
    const bool goes_on = line < 2;
    ASSERT_EQ(l.glyphs.size(), goes_on ? 81u : 40u);
    for (int k = 0; k < (goes_on ? 80 : 40); ++k) {
      EXPECT_DOUBLE_EQ(l.glyphs[k].x, g.x(k));
      drawn += l.glyphs[k].code_point;
    }
    if (goes_on) {
      EXPECT_EQ(l.glyphs.back().code_point, mark);
      EXPECT_DOUBLE_EQ(l.glyphs.back().x, g.x(80) + g.cell_width / 4);
    }
  }
  EXPECT_EQ(drawn, ascii(text));
  EXPECT_EQ(text_of(sheet.lines[3]), U"next");
  EXPECT_DOUBLE_EQ(sheet.lines[3].baseline, g.baseline(3));
}

// Each case: one row, and the lines it is drawn as, character by character
// with its column (-1: the mark's place).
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
  struct Case {
    const char* what;
    std::string row;
    std::vector<Placed> lines;
  } cases[] = {
      {"wide after 79 moves on", x79 + "\xE4\xB8\xAD" "y",
       {join(xs(79), {{mark, -1}}), {{0x4E2D, 0}, {U'y', 2}}}},
      {"wide after 78 fits", x79.substr(1) + "\xE4\xB8\xAD",
       {join(xs(78), {{0x4E2D, 78}})}},
      {"accent over the letter before", "e\xCC\x81z", {{{U'e', 0}, {0x301, 0}, {U'z', 1}}}},
      {"accent over a wide character", "a\xE4\xB8\xAD\xCC\x81" "b",
       {{{U'a', 0}, {0x4E2D, 1}, {0x301, 1}, {U'b', 3}}}},
      {"accent starting the row", "\xCC\x81q", {{{0x301, 0}, {U'q', 0}}}},
      {"accent after a full row stays", std::string(80, 'x') + "\xCC\x81",
       {join(xs(80), {{0x301, 79}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSurface drawn;
    DrawnPages pages(drawn, widths, a4, 80);
    pages.begin_file("A.TXT", Encoding::utf8);
    page(pages, {c.row});
    const DrawnSheet& sheet = drawn.sheets.at(0);
    ASSERT_EQ(sheet.lines.size(), c.lines.size());
    for (std::size_t line = 0; line < c.lines.size(); ++line) {
      const DrawnLine& l = sheet.lines[line];
      EXPECT_DOUBLE_EQ(l.baseline, grid_of(a4, 80).baseline(int(line)));
      ASSERT_EQ(l.glyphs.size(), c.lines[line].size()) << "line " << line;
      for (std::size_t i = 0; i < l.glyphs.size(); ++i) {
        EXPECT_EQ(l.glyphs[i].code_point, c.lines[line][i].first) << line << ":" << i;
        EXPECT_DOUBLE_EQ(l.glyphs[i].x, x_at(grid_of(a4, 80), c.lines[line][i].second))
            << line << ":" << i;
      }
    }
  }
}

// A full page with one line of 2000 characters needs 80 rows at 80
// columns: it is drawn in smaller type on one sheet, the long line still
// folded, every character once, in order, inside the area, with the
// rulers still over the text.
TEST_F(DrawnPagesTest, OverfullPageShrinksOntoOneSheet) {
  DrawnPages pages(surface, widths, a4, 80);
  const Grid base = grid_of(a4, 80);
  Settings settings;
  std::vector<std::string> rows;
  pages.begin_file("BIG.TXT", Encoding::utf8);
  pages.begin_page(1);
  print_header("BIG.TXT", 1, settings, Stamps{"12/22/26", "09:05:07"}, pages);
  std::u32string expected;
  for (int line = 0; line < Settings::lines_per_page; ++line) {
    const int length = line == 0 ? 2000 : 60;
    std::string text;
    for (int k = 0; k < length; ++k) text += char(33 + (line * 7 + k) % 94);
    text += "\xE2\x95\x90";  // a box-drawing character at the end
    row(pages, text);
    expected += ascii(text.substr(0, std::size_t(length))) + U"\u2550";
  }
  pages.end_page();

  ASSERT_EQ(surface.sheets.size(), 1u);
  const DrawnSheet& sheet = surface.sheets[0];
  EXPECT_EQ(sheet.type_changes, 1);
  const double factor = sheet.x_scale / base.x_scale;
  EXPECT_LT(factor, 1);
  EXPECT_NEAR(sheet.y_scale / base.y_scale, factor, 1e-12);
  const double cell = base.cell_width * factor;
  const double descent = surface.font.descent * sheet.y_scale;

  std::u32string drawn;
  double last_baseline = 0;
  double mark_x = -1;
  for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
    const DrawnLine& l = sheet.lines[i];
    EXPECT_GT(l.baseline, last_baseline);
    last_baseline = l.baseline;
    for (const Glyph& g : l.glyphs) {
      if (g.code_point == mark) {
        if (mark_x < 0) mark_x = g.x;
        EXPECT_DOUBLE_EQ(g.x, mark_x);
        EXPECT_EQ(&g, &l.glyphs.back());
        continue;
      }
      EXPECT_LE(g.x + cell, base.x(base.columns) + 1e-6);
      drawn += g.code_point;
    }
  }
  EXPECT_EQ(drawn.substr(drawn.size() - expected.size()), expected);
  EXPECT_LE(last_baseline + descent, base.top + base.rows * base.pitch + 1e-6);
  EXPECT_GT(mark_x, base.x(base.columns) - cell);
  EXPECT_LT(mark_x + cell, sheet.width);
  // Rulers (line 3) over the first text line (line 5), at the finer pitch.
  const DrawnLine& digits = sheet.lines[3];
  const DrawnLine& text = sheet.lines[5];
  for (int k = 0; k < 80; ++k) EXPECT_DOUBLE_EQ(digits.glyphs[k].x, text.glyphs[k].x);
  EXPECT_NEAR(text.glyphs[1].x - text.glyphs[0].x, cell, 1e-9);
}

// Outline entries on the first sheet of each file that drew one; a file
// with no page draws nothing; the document ends once, when asked.
TEST_F(DrawnPagesTest, EachFileOutlinedOnItsFirstSheet) {
  DrawnPages pages(surface, widths, a4, 80);
  pages.begin_file("MAIN.C", Encoding::utf8);
  page(pages, {"one"});
  page(pages, {"two"});
  pages.end_file();
  pages.begin_file("EMPTY.TXT", Encoding::utf8);
  pages.end_file();
  pages.begin_file("\x81" "BER.TXT", Encoding::cp437);
  page(pages, {"three"});
  pages.end_file();
  EXPECT_EQ(surface.finishes, 0);
  pages.finish();
  pages.finish();

  ASSERT_EQ(surface.sheets.size(), 3u);
  EXPECT_EQ(surface.sheets[0].outlines, std::vector<std::string>{"MAIN.C"});
  EXPECT_TRUE(surface.sheets[1].outlines.empty());
  EXPECT_EQ(surface.sheets[2].outlines, std::vector<std::string>{"\xC3\xBC" "BER.TXT"});
  EXPECT_EQ(surface.finishes, 1);
}

TEST_F(DrawnPagesTest, NothingDrawnFinishesNothing) {
  DrawnPages pages(surface, widths, a4, 80);
  pages.begin_file("EMPTY.TXT", Encoding::utf8);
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
  DrawnPages pages(surface, widths, a4, 80);
  for (const Case& c : cases) {
    pages.begin_file("A.TXT", c.encoding);
    page(pages, {bytes});
    pages.end_file();
  }
  ASSERT_EQ(surface.sheets.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(surface.sheets[i].lines.size(), 1u);
    EXPECT_EQ(text_of(surface.sheets[i].lines[0]), cases[i].drawn) << int(cases[i].encoding);
  }
}

TEST_F(DrawnPagesTest, AListingIsDrawnPageBySheet) {
  DrawnPages pages(surface, widths, a4, 80);
  testing::FakeFiles files;
  for (int i = 1; i <= 120; ++i) files.files["main.c"].text += i == 2 ? "\tx\f\n" : "line\n";
  testing::RecordingConsole console;
  testing::FakeKeyboard keyboard;
  ListingIo io{pages, console, keyboard, files, widths};
  Settings settings;
  settings.encoding = Encoding::utf8;
  ASSERT_TRUE(print_file("main.c", "MAIN.C", settings, Stamps{"12/22/26", "09:05:07"}, io));
  pages.finish();

  ASSERT_EQ(surface.sheets.size(), 3u);
  const std::size_t lines[] = {55, 55, 25};  // the empty header row draws nothing
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(surface.sheets[s].lines.size(), lines[s]) << s;
    EXPECT_EQ(surface.sheets[s].outlines.size(), s == 0 ? 1u : 0u);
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
