// The footer under drawn pages and two pages a sheet, against a fake
// surface, with pages handed over by the listing itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "listing/page_choice.h"
#include "listing/print_file.h"
#include "pages/drawn_pages.h"
#include "pages/syntax_styles.h"
#include "syntax/languages.h"
#include "syntax/lexer.h"
#include "tests/support/fake_surface.h"
#include "tests/support/fakes.h"

namespace vellumix {
namespace {

using testing::DrawnLine;
using testing::DrawnSheet;
using testing::FakeSurface;
using testing::FakeWidths;
using testing::ascii_text;

// The footer's text as read across: the gap between its parts as one
// "|", so a test sees both parts and that they are apart.
std::string footer_text(const DrawnLine& line, double cell) {
  std::string s;
  double next = line.glyphs.empty() ? 0 : line.glyphs[0].x;
  for (const Glyph& g : line.glyphs) {
    if (g.x > next + cell / 2) s += "|";
    s += g.code_point < 0x80 ? char(g.code_point) : '?';
    next = g.x + cell * g.cells;
  }
  return s;
}

class Facts : public FooterFacts {
 public:
  std::uint64_t pages = 0;
  std::vector<std::string> asked;
  std::string modified(std::string_view name) override {
    asked.emplace_back(name);
    return name == "b.c" ? "" : "2026-12-01 14:03";
  }
  std::uint64_t run_pages() override { return pages; }
};

std::string lines(int count, const std::string& long_line_at = "", int at = 0) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i == at ? long_line_at : "line") + std::string("\n");
  return text;
}

class PageLookTest : public ::testing::Test {
 protected:
  Paper a4 = *paper_named("a4");
  FakeSurface surface;
  FakeWidths widths;
  testing::FakeFiles files;

  void print(DrawnPages& pages, const std::vector<std::string>& names) {
    testing::RecordingConsole console;
    testing::FakeKeyboard keyboard;
    ListingIo io{pages, console, keyboard, files, widths};
    Settings settings;
    settings.encoding = Encoding::utf8;
    for (const std::string& name : names) {
      ASSERT_TRUE(print_file(name, name, settings, Stamps{"12/22/26", "09:05:07"}, io));
    }
    pages.finish();
  }

  // The lines of a sheet drawn in type smaller than the grid's.
  static std::vector<const DrawnLine*> small_lines(const DrawnSheet& sheet, const Grid& g) {
    std::vector<const DrawnLine*> found;
    for (const DrawnLine& line : sheet.lines) {
      if (line.type_size < g.type_size - 1e-9) found.push_back(&line);
    }
    return found;
  }
};

// Every sheet's last line, under its grid in smaller type: the file's name
// and time on the left, from the grid's left edge, and the run's page
// number on the right, ending under the last column; the header's own
// page number starts again with the second file, the footer's does not.
TEST_F(PageLookTest, TheFooterNamesTheFileAndCountsTheRunsPages) {
  files.files["a.c"].text = lines(120, std::string(2000, 'x'), 30);
  files.files["b.c"].text = lines(10);
  PageLook look;
  look.footer = true;
  Facts facts;
  facts.pages = 4;
  DrawnPages pages(surface, widths, a4, 80, true, look, &facts);
  print(pages, {"a.c", "b.c"});

  const Grid g = fit_grid(a4, 80, true, surface.font, true);
  // a.c: 3 pages, the first of two sheets; b.c: 1 page.
  const std::vector<std::string> expected = {
      "a.c  2026-12-01 14:03|page 1 of 4",
      "a.c  2026-12-01 14:03|page 1 of 4 (continued)",
      "a.c  2026-12-01 14:03|page 2 of 4",
      "a.c  2026-12-01 14:03|page 3 of 4",
      "b.c|page 4 of 4",
  };
  ASSERT_EQ(surface.sheets.size(), expected.size());
  for (std::size_t s = 0; s < expected.size(); ++s) {
    SCOPED_TRACE("sheet " + std::to_string(s + 1));
    const DrawnSheet& sheet = surface.sheets[s];
    const std::vector<const DrawnLine*> small = small_lines(sheet, g);
    ASSERT_FALSE(small.empty());
    const DrawnLine& footer = *small.back();
    EXPECT_EQ(&footer, &sheet.lines.back());
    const double cell = footer.type_size * surface.font.advance;
    EXPECT_EQ(footer_text(footer, cell), expected[s]);
    EXPECT_GT(footer.baseline - footer.type_size * surface.font.ascent, g.bottom());
    // In the room under the grid, 10 mm from the paper's edge.
    EXPECT_LE(footer.baseline + footer.type_size * surface.font.descent,
              g.sheet_height - grid_margin);
    EXPECT_DOUBLE_EQ(footer.glyphs.front().x, g.left);
    EXPECT_NEAR(footer.glyphs.back().x + cell, g.x(g.columns), 1e-9);
    EXPECT_EQ(footer.style, Style{});
  }
  EXPECT_EQ(facts.asked, (std::vector<std::string>{"a.c", "b.c"}));
  // The header still says each file's own page.
  EXPECT_NE(ascii_text(surface.sheets[4].lines[2]).find("Page: 001"), std::string::npos);
}

// M unknown: "page N" alone; a name too long for the room left of the
// page part loses its start, and nothing passes the last column.
TEST_F(PageLookTest, AFooterWithoutTheRunsPagesAndWithAVeryLongName) {
  const std::string deep = std::string(150, 'd') + "/main.c";
  files.files[deep].text = lines(3);
  PageLook look;
  look.footer = true;
  Facts facts;
  DrawnPages pages(surface, widths, a4, 80, true, look, &facts);
  print(pages, {deep});
  ASSERT_EQ(surface.sheets.size(), 1u);
  const Grid g = fit_grid(a4, 80, true, surface.font, true);
  const DrawnLine& footer = surface.sheets[0].lines.back();
  const double cell = footer.type_size * surface.font.advance;
  const std::string text = footer_text(footer, cell);
  EXPECT_EQ(text.substr(0, 4), "...d") << text;
  const std::string tail = "/main.c  2026-12-01 14:03|page 1";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  for (const Glyph& glyph : footer.glyphs) EXPECT_LE(glyph.x + cell, g.x(g.columns) + 1e-9);
}

// Two pages a sheet: pages fill the left frame, then the right, files
// going on in the next frame, or starting a sheet with file_break. The
// outline entry of a file is on the sheet of its first page.
TEST_F(PageLookTest, TwoPagesASheetGoOnAcrossFiles) {
  files.files["a.c"].text = lines(150);  // 3 pages
  files.files["b.c"].text = lines(100);  // 2 pages
  struct Case {
    bool file_break;
    std::vector<std::vector<std::string>> frames;  // the "Page:" of each frame
    std::vector<std::vector<std::string>> outlines;
  } cases[] = {
      {false, {{"001", "002"}, {"003", "001"}, {"002"}}, {{"a.c"}, {"b.c"}, {}}},
      {true, {{"001", "002"}, {"003"}, {"001", "002"}}, {{"a.c"}, {}, {"b.c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_break ? "file break" : "files go on");
    FakeSurface drawn;
    PageLook look;
    look.pages_per_sheet = 2;
    look.file_break = c.file_break;
    DrawnPages pages(drawn, widths, a4, 80, true, look);
    testing::RecordingConsole console;
    testing::FakeKeyboard keyboard;
    ListingIo io{pages, console, keyboard, files, widths};
    Settings settings;
    for (const char* name : {"a.c", "b.c"}) {
      print_file(name, name, settings, Stamps{"12/22/26", "09:05:07"}, io);
    }
    pages.finish();

    const TwoUp frames = fit_two_up(a4, 80, true, drawn.font);
    EXPECT_EQ(frames.first.top, frames.second.top);
    EXPECT_GT(frames.second.left, frames.first.left + frames.first.columns * frames.first.cell_width);
    ASSERT_EQ(drawn.sheets.size(), c.frames.size());
    for (std::size_t s = 0; s < c.frames.size(); ++s) {
      const DrawnSheet& sheet = drawn.sheets[s];
      EXPECT_TRUE(sheet.ended);
      EXPECT_DOUBLE_EQ(sheet.width, a4.height);  // turned
      EXPECT_DOUBLE_EQ(sheet.y_scale, frames.first.type_size);
      EXPECT_EQ(sheet.outlines, c.outlines[s]);
      std::vector<std::string> numbers;
      for (const DrawnLine& line : sheet.lines) {
        const std::string text = ascii_text(line);
        const std::size_t at = text.find("Page: ");
        if (at == std::string::npos) continue;
        numbers.push_back(text.substr(at + 6, 3));
        // Each page's header starts its own frame's grid.
        const Grid& g = numbers.size() == 1 ? frames.first : frames.second;
        EXPECT_DOUBLE_EQ(line.glyphs.front().x, g.left);
        EXPECT_DOUBLE_EQ(line.baseline, g.baseline(2));
      }
      EXPECT_EQ(numbers, c.frames[s]) << "sheet " << s + 1;
      for (const DrawnLine& line : sheet.lines) {
        const bool right = line.glyphs.front().x >= frames.second.left;
        for (const Glyph& glyph : line.glyphs) {
          EXPECT_EQ(glyph.x >= frames.second.left, right);
          EXPECT_LT(glyph.x, right ? sheet.width : frames.second.left - grid_margin);
        }
      }
    }
  }
}

// A page that takes more than a frame goes on in the next, which repeats
// its header in that frame's grid.
TEST_F(PageLookTest, AContinuedPageTakesTheNextFrameWithItsHeader) {
  files.files["a.c"].text = lines(40, std::string(5000, 'x'), 20);
  PageLook look;
  look.pages_per_sheet = 2;
  DrawnPages pages(surface, widths, a4, 80, true, look);
  print(pages, {"a.c"});
  const TwoUp frames = fit_two_up(a4, 80, true, surface.font);
  ASSERT_EQ(surface.sheets.size(), 1u);
  const DrawnSheet& sheet = surface.sheets[0];
  std::vector<const DrawnLine*> headers;
  for (const DrawnLine& line : sheet.lines) {
    if (ascii_text(line).rfind("Printout of", 0) == 0) headers.push_back(&line);
  }
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_DOUBLE_EQ(headers[0]->glyphs.front().x, frames.first.left);
  EXPECT_DOUBLE_EQ(headers[1]->glyphs.front().x, frames.second.left);
  EXPECT_DOUBLE_EQ(headers[1]->baseline, headers[0]->baseline);
  bool marked = false;
  for (const DrawnLine& line : sheet.lines) {
    if (ascii_text(line).rfind("(continued) ", 0) == 0) {
      marked = true;
      EXPECT_DOUBLE_EQ(line.glyphs.front().x, frames.second.left);
      EXPECT_DOUBLE_EQ(line.baseline, frames.second.baseline(2));
      EXPECT_NE(ascii_text(line).find("Page: 001"), std::u32string::npos);
    }
  }
  EXPECT_TRUE(marked);
}

// Two pages a sheet never overprint: on folded files at two page widths,
// with and without a sheet for every file, each glyph stands in a cell of
// one frame's grid (a fold mark right of it), no cell holds two glyphs,
// every frame begins with its page's header (marked continued when it goes
// on with a page), and the text rows, read frame by frame, are the files'
// lines once each, in order.
TEST_F(PageLookTest, TwoPagesASheetNeverOverprint) {
  std::string a, b;
  std::vector<std::string> expected_lines;
  for (int i = 1; i <= 130; ++i) {
    const std::string line = i == 60 ? std::string(9000, 'q')
                             : i % 7 == 0 ? std::string(300, char('a' + i % 26))
                                          : "line " + std::to_string(i);
    a += line + "\n";
  }
  for (int i = 1; i <= 60; ++i) b += (i % 5 == 0 ? std::string(700, 'z') : "b" + std::to_string(i)) + "\n";
  files.files["a.c"].text = a;
  files.files["b.c"].text = b;
  std::string expected;
  for (const std::string* text : {&a, &b}) {
    std::size_t from = 0;
    for (int number = 1; from < text->size(); ++number) {
      const std::size_t end = text->find('\n', from);
      char prefix[16];
      std::snprintf(prefix, sizeof prefix, "%04d: ", number);
      expected += prefix + text->substr(from, end - from);
      from = end + 1;
    }
  }
  struct Case {
    int width;
    bool file_break;
  } cases[] = {{80, false}, {80, true}, {132, false}, {132, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.file_break ? " file break" : ""));
    FakeSurface drawn;
    PageLook look;
    look.pages_per_sheet = 2;
    look.file_break = c.file_break;
    DrawnPages pages(drawn, widths, a4, c.width, true, look);
    print(pages, {"a.c", "b.c"});
    const TwoUp two = fit_two_up(a4, c.width, true, drawn.font);
    const Grid* frames[] = {&two.first, &two.second};
    // Each frame's glyphs by grid row, sheet by sheet.
    std::vector<std::map<long, std::vector<Glyph>>> read(2 * drawn.sheets.size());
    for (std::size_t s = 0; s < drawn.sheets.size(); ++s) {
      const DrawnSheet& sheet = drawn.sheets[s];
      std::set<std::tuple<int, long, long>> taken;  // frame, row, column
      for (const DrawnLine& line : sheet.lines) {
        ASSERT_DOUBLE_EQ(line.type_size, two.first.type_size);
        for (const Glyph& glyph : line.glyphs) {
          int in = -1;
          for (int f = 0; f < 2; ++f) {
            const Grid& g = *frames[f];
            if (glyph.x >= g.left - 1e-6 && glyph.x + glyph.cells * g.cell_width <= g.x(g.columns) + 1e-6 &&
                line.baseline >= g.baseline(0) - 1e-6 && line.baseline <= g.baseline(g.rows - 1) + 1e-6) {
              in = f;
            }
          }
          ASSERT_GE(in, 0) << "sheet " << s << ": a glyph outside every frame at " << glyph.x << ","
                           << line.baseline;
          const Grid& g = *frames[in];
          const long row = std::lround((line.baseline - g.baseline(0)) / g.pitch);
          const long column = std::lround((glyph.x - g.left) / g.cell_width);
          ASSERT_NEAR(g.baseline(int(row)), line.baseline, 1e-6);
          ASSERT_NEAR(g.x(int(column)), glyph.x, 1e-6);
          for (long k = 0; k < glyph.cells; ++k) {
            ASSERT_TRUE(taken.insert({in, row, column + k}).second)
                << "sheet " << s << " frame " << in << ": two glyphs in row " << row << " column "
                << column + k;
          }
          read[2 * s + std::size_t(in)][row].push_back(glyph);
        }
      }
      for (const testing::DrawnMark& mark : sheet.fold_marks) {
        bool placed = false;
        for (const Grid* g : frames) {
          placed = placed || (mark.x == g->mark_x() && mark.baseline >= g->baseline(0) - 1e-6 &&
                              mark.baseline <= g->baseline(g->rows - 1) + 1e-6);
        }
        EXPECT_TRUE(placed) << "sheet " << s << ": a fold mark outside every frame";
      }
    }
    std::string text;
    std::string first_rows;  // of each frame that draws: its header's start
    for (std::size_t f = 0; f < read.size(); ++f) {
      std::map<long, std::vector<Glyph>>& rows = read[f];
      if (rows.empty()) continue;
      for (auto& [row, glyphs] : rows) {
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const Glyph& l, const Glyph& r) { return l.x < r.x; });
        std::string row_text;
        for (const Glyph& glyph : glyphs) row_text += char(glyph.code_point);
        if (row == 0) first_rows += row_text.substr(0, 16) + "|";
        if (row == 2) first_rows += row_text.substr(0, 11) + "|";
        if (row >= 6) text += row_text;
      }
      first_rows += "\n";
    }
    EXPECT_EQ(text, expected);
    // Every frame that draws begins with a header; b.c's first frame with
    // a sheet of its own when every file starts one.
    std::size_t frame = 0;
    for (std::size_t at = 0; at < first_rows.size(); at = first_rows.find('\n', at) + 1) {
      EXPECT_EQ(first_rows.compare(at, 11, "Printout of"), 0) << first_rows.substr(at, 40);
      ++frame;
    }
    EXPECT_NE(first_rows.find("(continued)"), std::string::npos);
    if (c.file_break) {
      for (std::size_t f = 0; f < read.size(); ++f) {
        if (read[f].empty() || read[f].count(0) == 0) continue;
        std::string title;
        for (const Glyph& glyph : read[f][0]) title += char(glyph.code_point);
        if (title.find("\"B.C\"") != std::string::npos) {
          EXPECT_EQ(f % 2, 0u) << "b.c begins a sheet";
          break;
        }
      }
    }
  }
}

// Nothing in the printer's dead zone: every glyph (rows, headers, the
// continued mark, footers), fold mark and margin mark stands at least
// 10 mm from every edge of its sheet, one or two pages a sheet, at every
// page width, with and without the footer.
TEST_F(PageLookTest, EveryMarkStaysTenMillimetresFromTheEdges) {
  std::string text;
  for (int i = 1; i <= 70; ++i) text += (i % 9 == 0 ? std::string(9000, 'w') : "line\tx") + "\n";
  files.files["a.c"].text = text;
  for (const char* name : {"a4", "letter", "a5"}) {
    for (int width : {80, 132, 500}) {
      for (int up : {1, 2}) {
        for (bool footer : {false, true}) {
          SCOPED_TRACE(std::string(name) + " -w" + std::to_string(width) + " --nup=" +
                       std::to_string(up) + (footer ? " footer" : ""));
          FakeSurface drawn;
          PageLook look;
          look.pages_per_sheet = up;
          look.footer = footer;
          Facts facts;
          DrawnPages pages(drawn, widths, *paper_named(name), width, true, look, &facts);
          print(pages, {"a.c"});
          ASSERT_FALSE(drawn.sheets.empty());
          const double type = pages.type_size();
          const FontMetrics& font = drawn.font;
          std::size_t continued = 0;
          for (const DrawnSheet& sheet : drawn.sheets) {
            auto inside = [&](double left, double top, double right, double bottom) {
              return left >= grid_margin - 1e-6 && top >= grid_margin - 1e-6 &&
                     right <= sheet.width - grid_margin + 1e-6 &&
                     bottom <= sheet.height - grid_margin + 1e-6;
            };
            for (const DrawnLine& line : sheet.lines) {
              if (ascii_text(line).rfind("(continued)", 0) == 0) ++continued;
              for (const Glyph& glyph : line.glyphs) {
                const double cell = line.type_size * font.advance;
                ASSERT_TRUE(inside(glyph.x, line.baseline - line.type_size * font.ascent,
                                   glyph.x + std::max<int>(glyph.cells, 1) * cell,
                                   line.baseline + line.type_size * font.descent))
                    << "a glyph at " << glyph.x << ", " << line.baseline;
              }
            }
            for (const testing::DrawnMark& mark : sheet.fold_marks) {
              ASSERT_TRUE(inside(mark.x, mark.baseline - type * font.ascent,
                                 mark.x + type * font.advance, mark.baseline + type * font.descent))
                  << "a fold mark at " << mark.x << ", " << mark.baseline;
            }
            for (const testing::DrawnRect& mark : sheet.margin_marks) {
              ASSERT_TRUE(inside(mark.x, mark.top, mark.x + mark.width, mark.top + mark.height));
            }
          }
          if (width == 80) {
            EXPECT_GT(continued, 0u);
          }
        }
      }
    }
  }
}

// Each character's style, on the line of the listing whose number starts
// with `number` ("0004"), and in what style the number itself is.
struct StyledText {
  std::string text;
  std::vector<Style> styles;
};
// A row drawn in pieces has them all on its baseline, left to right.
StyledText styled_line(const DrawnSheet& sheet, const std::string& number) {
  StyledText found;
  double baseline = -1;
  for (const DrawnLine& line : sheet.lines) {
    if (baseline < 0 && ascii_text(line).rfind(number + ": ", 0) == 0) baseline = line.baseline;
    if (line.baseline != baseline) continue;
    found.text += ascii_text(line);
    found.styles.insert(found.styles.end(), line.glyphs.size(), line.style);
  }
  return found;
}

// The style of the first character of `word` on that line.
Style style_of(const StyledText& line, const std::string& word) {
  const std::size_t at = line.text.find(word);
  EXPECT_NE(at, std::string::npos) << word << " in " << line.text;
  return at == std::string::npos ? Style{} : line.styles[at];
}

const Style keyword = syntax_style(syntax::TokenClass::keyword, false);
const Style comment = syntax_style(syntax::TokenClass::comment, false);

// A row is drawn in pieces, one a style, every glyph still in its cell;
// the header and the line numbers stay plain.
TEST_F(PageLookTest, SyntaxStylesTheTextAndKeepsItsCells) {
  files.files["main.c"].text = "int x = 1; /* opens\n   goes on */ return x;\n";
  PageLook look;
  look.highlight.mode = Highlight::Mode::automatic;
  DrawnPages pages(surface, widths, a4, 80, true, look);
  print(pages, {"main.c"});
  ASSERT_EQ(surface.sheets.size(), 1u);
  const DrawnSheet& sheet = surface.sheets[0];
  const Grid g = fit_grid(a4, 80, true, surface.font);
  for (const DrawnLine& line : sheet.lines) {
    const std::string text = ascii_text(line);
    if (text.rfind("Printout", 0) == 0 || text.rfind("0001", 0) == 0) {
      EXPECT_EQ(line.style, Style{});
    }
    for (const Glyph& glyph : line.glyphs) {
      const double column = (glyph.x - g.left) / g.cell_width;
      EXPECT_NEAR(column, std::round(column), 1e-9);
    }
  }
  const StyledText first = styled_line(sheet, "0001");
  const StyledText second = styled_line(sheet, "0002");
  EXPECT_EQ(first.text, "0001: int x = 1; /* opens");
  EXPECT_EQ(style_of(first, "int"), keyword);
  EXPECT_EQ(style_of(first, "x ="), Style{});
  EXPECT_EQ(style_of(first, "/*"), comment);
  EXPECT_EQ(style_of(second, "goes"), comment);
  EXPECT_EQ(style_of(second, "return"), keyword);
  EXPECT_EQ(style_of(second, "0002"), Style{});
}

// Each glyph of a highlighted row is drawn in the style of its class as the
// lexer classes its byte, a blank in the style of the glyph before it (so
// a row changes style only where a token of another class starts), and
// the row's pieces on one baseline each change the style: tokens of every
// length, at every offset of the row, after blanks of other classes.
TEST_F(PageLookTest, EachGlyphTakesItsClasssStyleAndABlankTheOneBefore) {
  const std::vector<std::string> texts = {
      "int    counter = 12345; /* c */ return \"a  b\" + x;",
      "  static const unsigned long long value_of_a_long_name=0x7fffffffffffffffULL ; // done",
      "#define  TWO(a,b)  ((a)  +  (b))   /* a macro */  ",
      "x",
      "if(a){b=1;}else{c=\"\";}while(0);for(;;){break;}return 0;/**/int y=2;",
  };
  std::string text;
  for (const std::string& line : texts) text += line + "\n";
  files.files["styled.c"].text = text;
  PageLook look;
  look.highlight.mode = Highlight::Mode::automatic;
  DrawnPages pages(surface, widths, a4, 200, true, look);
  print(pages, {"styled.c"});
  ASSERT_EQ(surface.sheets.size(), 1u);
  const DrawnSheet& sheet = surface.sheets[0];
  syntax::Lexer lexer(syntax::language_for_name("styled.c"));
  for (std::size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE(texts[n]);
    char number[24];
    std::snprintf(number, sizeof number, "%04zu", n + 1);
    const StyledText row = styled_line(sheet, number);
    const std::string prefix = std::string(number) + ": ";
    ASSERT_EQ(row.text, prefix + texts[n]);
    std::vector<syntax::TokenClass> classes(texts[n].size() + 1);
    lexer.classify(texts[n], classes.data());
    Style before{};  // the number's blank
    for (std::size_t k = 0; k < texts[n].size(); ++k) {
      const Style expected =
          texts[n][k] == ' ' ? before : syntax_style(classes[k], look.colour);
      EXPECT_EQ(row.styles[prefix.size() + k], expected) << "at " << k;
      before = expected;
    }
    // No two pieces side by side in the same style.
    const DrawnLine* previous = nullptr;
    for (const DrawnLine& line : sheet.lines) {
      if (ascii_text(line).rfind(number, 0) == 0) previous = &line;
      else if (previous && line.baseline == previous->baseline) {
        EXPECT_NE(line.style, previous->style) << ascii_text(line);
        previous = &line;
      } else {
        previous = nullptr;
      }
    }
  }
}

// A comment that goes on over a page break is a comment on the next page,
// also when the page before it is left out; a file whose name does not
// tell is read by its first line, even on a page left out.
TEST_F(PageLookTest, TheSyntaxGoesOnAcrossPagesLeftOut) {
  files.files["deploy"].text = "#!/bin/sh\nif true; then\n  : # note\nfi\n";
  files.files["notes.c"].text = std::string(49, '\n') + "/* one\n two\n three */ int\n";
  auto draw = [&](FakeSurface& drawn, const std::string& name, const char* list) {
    PageLook look;
    look.highlight.mode = Highlight::Mode::automatic;
    DrawnPages pages(drawn, widths, a4, 80, true, look);
    std::string why;
    const PageRanges chosen = *parse_page_ranges(list, why);
    PageChoice only(pages, chosen);
    testing::RecordingConsole console;
    testing::FakeKeyboard keyboard;
    ListingIo io{only, console, keyboard, files, widths};
    Settings settings;
    ASSERT_TRUE(print_file(name, name, settings, Stamps{"12/22/26", "09:05:07"}, io));
    pages.finish();
  };
  FakeSurface whole, second;
  draw(whole, "notes.c", "1-");
  draw(second, "notes.c", "2");
  ASSERT_EQ(whole.sheets.size(), 2u);
  ASSERT_EQ(second.sheets.size(), 1u);
  for (const DrawnSheet* sheet : {&whole.sheets[1], &second.sheets[0]}) {
    EXPECT_EQ(style_of(styled_line(*sheet, "0051"), "two"), comment);
    EXPECT_EQ(style_of(styled_line(*sheet, "0052"), "three"), comment);
    EXPECT_EQ(style_of(styled_line(*sheet, "0052"), "int"), keyword);
  }
  FakeSurface script;
  draw(script, "deploy", "1");
  ASSERT_EQ(script.sheets.size(), 1u);
  EXPECT_EQ(style_of(styled_line(script.sheets[0], "0002"), "if"), keyword);
  EXPECT_EQ(style_of(styled_line(script.sheets[0], "0003"), "#"), comment);
}

// The palettes differ in colour only: the faces are the same with --color.
TEST(SyntaxStyles, ColourKeepsTheFacesAndEveryClassHasOne) {
  for (int k = 0; k <= int(syntax::last_token_class); ++k) {
    const auto token = syntax::TokenClass(k);
    EXPECT_EQ(syntax_style(token, true).face, syntax_style(token, false).face) << k;
  }
  EXPECT_EQ(syntax_style(syntax::TokenClass::plain, false), Style{});
  EXPECT_EQ(syntax_style(syntax::TokenClass::plain, true), Style{});
  EXPECT_NE(syntax_style(syntax::TokenClass::added, false),
            syntax_style(syntax::TokenClass::removed, false));
}

// With none, or a file of no language, every row is plain; a language
// given wins over the name, and a first line over a weak extension.
TEST_F(PageLookTest, NoSyntaxIsPlainAndALanguageGivenWins) {
  files.files["main.c"].text = "int x; // c\n";
  files.files["notes.txt"].text = "def f(): pass\n";
  files.files["site.conf"].text = "<site name=\"x\">\n";
  struct Case {
    Highlight highlight;
    const char* name;
    const char* word;
    Style style;
  } cases[] = {
      {{Highlight::Mode::none, nullptr}, "main.c", "int", Style{}},
      {{Highlight::Mode::automatic, nullptr}, "notes.txt", "def", Style{}},
      // A weak extension gives way to what the first line says: XML.
      {{Highlight::Mode::automatic, nullptr}, "site.conf", "<site", keyword},
      {{Highlight::Mode::language, syntax::language_named("python")}, "notes.txt", "def", keyword},
      {{Highlight::Mode::language, syntax::language_named("python")}, "main.c", "int", Style{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSurface drawn;
    PageLook look;
    look.highlight = c.highlight;
    DrawnPages pages(drawn, widths, a4, 80, true, look);
    print(pages, {c.name});
    ASSERT_EQ(drawn.sheets.size(), 1u);
    EXPECT_EQ(style_of(styled_line(drawn.sheets[0], "0001"), c.word), c.style);
  }
}

// Side by side on the sheet turned for a listing of 80 columns; one over
// the other on the sheet upright for one of 500, whose type is larger so.
TEST(FitTwoUp, TakesTheLayoutWithTheLargerType) {
  const Paper a4 = *paper_named("a4");
  const FontMetrics font;
  const TwoUp narrow = fit_two_up(a4, 80, true, font);
  EXPECT_DOUBLE_EQ(narrow.first.sheet_width, a4.height);
  EXPECT_DOUBLE_EQ(narrow.second.left - narrow.first.left, a4.height / 2);
  EXPECT_DOUBLE_EQ(narrow.first.frame_right, a4.height / 2);
  EXPECT_DOUBLE_EQ(narrow.second.frame_right, a4.height);
  const TwoUp wide = fit_two_up(a4, 500, true, font);
  EXPECT_DOUBLE_EQ(wide.first.sheet_width, a4.width);
  EXPECT_DOUBLE_EQ(wide.second.top - wide.first.top, a4.height / 2);
  EXPECT_DOUBLE_EQ(wide.first.frame_bottom, a4.height / 2);
  for (const TwoUp& two : {narrow, wide}) {
    EXPECT_EQ(two.first.type_size, two.second.type_size);
    EXPECT_GE(two.first.rows, page_rows);
    EXPECT_LE(two.first.bottom(), two.first.frame_bottom - grid_margin + 1e-9);
    EXPECT_LE(two.second.bottom(), two.second.frame_bottom - grid_margin + 1e-9);
  }
  EXPECT_GT(wide.first.type_size, grid_on(a4.height / 2, a4.width, 506, font).type_size);
}

}  // namespace
}  // namespace vellumix
