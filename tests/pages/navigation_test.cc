// The drawn pages' aids for finding one's way, against a fake surface with
// pages handed over by the listing itself: each definition given to the
// outline at the sheet and top of its row, also one whose body starts on
// the next page, none from a page left out; change marks beside the rows
// the hunks name; the hunks alone, a page without one taking no sheet.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "listing/page_choice.h"
#include "listing/print_file.h"
#include "pages/drawn_pages.h"
#include "tests/support/fake_surface.h"
#include "tests/support/fakes.h"

namespace vellumix {
namespace {

using testing::DrawnLine;
using testing::DrawnSheet;
using testing::FakeSurface;
using testing::FakeWidths;
using testing::ascii_text;

// The top of the row whose text starts with `start` on a sheet; -1 when
// there is none.
double row_top(const DrawnSheet& sheet, const std::string& start, double ascent) {
  for (const DrawnLine& line : sheet.lines) {
    if (ascii_text(line).rfind(start, 0) == 0) return line.baseline - ascent;
  }
  return -1;
}

class Changes : public ChangeFacts {
 public:
  std::vector<Hunk> hunks;
  const std::vector<Hunk>* changes(std::string_view) override { return &hunks; }
  std::string label() override { return "changes since abc1234"; }
};

class NavigationTest : public ::testing::Test {
 protected:
  Paper a4 = *paper_named("a4");
  FakeSurface surface;
  FakeWidths widths;
  testing::FakeFiles files;

  void print(PageSink& pages, const std::vector<std::string>& names) {
    testing::RecordingConsole console;
    testing::FakeKeyboard keyboard;
    ListingIo io{pages, console, keyboard, files, widths};
    Settings settings;
    for (const std::string& name : names) {
      ASSERT_TRUE(print_file(name, name, settings, Stamps{"12/22/26", "09:05:07"}, io));
    }
  }
};

TEST_F(NavigationTest, DefinitionsAtTheTopOfTheirRows) {
  // a.c: a struct, a function whose name is line 50 (page 1's last) and
  // whose body starts on page 2, and one on page 3.
  std::string c = "struct s {\n  int x;\n};\n";
  for (int k = 4; k <= 48; ++k) c += "/* " + std::to_string(k) + " */\n";
  c += "static int\nacross(int a,\n  int b)\n{\n  return a;\n}\n";
  for (int k = 55; k <= 110; ++k) c += "/* " + std::to_string(k) + " */\n";
  c += "void last(void) {\n}\n";
  files.files["a.c"].text = c;
  PageLook look;
  look.symbols = true;
  DrawnPages pages(surface, widths, a4, 80, true, look);
  print(pages, {"a.c"});
  pages.finish();
  ASSERT_EQ(surface.symbols.size(), 3u);
  const Grid g = fit_grid(a4, 80, true, surface.font);
  const struct {
    const char* title;
    std::size_t sheet;
    const char* row;
  } expected[] = {{"s", 0, "0001: struct s {"}, {"across", 0, "0050: across(int a,"},
                  {"last", 2, "0111: void last(void) {"}};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(expected[k].title);
    EXPECT_EQ(surface.symbols[k].title, expected[k].title);
    EXPECT_EQ(surface.symbols[k].level, 0);
    ASSERT_EQ(surface.symbols[k].sheet, expected[k].sheet);
    const double top = row_top(surface.sheets[expected[k].sheet], expected[k].row, g.ascent);
    EXPECT_NEAR(surface.symbols[k].y, top, 1e-6);
  }
}

TEST_F(NavigationTest, NoDefinitionsFromPagesLeftOutOrWithFilesAlone) {
  std::string c;
  for (int k = 1; k <= 50; ++k) c += "int f" + std::to_string(k) + "(void) { return 0; }\n";
  c += "int g(void) {\n}\n";
  files.files["a.c"].text = c;
  PageLook look;
  look.symbols = true;
  DrawnPages pages(surface, widths, a4, 80, true, look);
  std::string why;
  const std::optional<PageRanges> second = parse_page_ranges("2", why);
  ASSERT_TRUE(second);
  PageChoice choice(pages, *second);
  print(choice, {"a.c"});
  pages.finish();
  ASSERT_EQ(surface.symbols.size(), 1u);
  EXPECT_EQ(surface.symbols[0].title, "g");
  EXPECT_EQ(surface.symbols[0].sheet, 0u);

  FakeSurface plain;
  look.symbols = false;
  DrawnPages files_alone(plain, widths, a4, 80, true, look);
  print(files_alone, {"a.c"});
  files_alone.finish();
  EXPECT_TRUE(plain.symbols.empty());
}

TEST_F(NavigationTest, ChangeMarksBesideTheirRows) {
  std::string text;
  for (int k = 1; k <= 20; ++k) text += "line " + std::to_string(k) + "\n";
  files.files["f.txt"].text = text;
  Changes changes;
  changes.hunks = {{3, 1, 3, 1}, {9, 2, 8, 0}, {12, 0, 11, 2}};  // 3 changed, removed after 8, 11-12 added
  PageLook look;
  DrawnPages pages(surface, widths, a4, 80, true, look, nullptr, &changes);
  print(pages, {"f.txt"});
  pages.finish();
  ASSERT_EQ(surface.sheets.size(), 1u);
  const DrawnSheet& sheet = surface.sheets[0];
  const Grid g = fit_grid(a4, 80, true, surface.font);
  std::vector<double> bars, removals;
  for (const testing::DrawnRect& r : sheet.margin_marks) {
    EXPECT_LT(r.x + r.width, g.left);
    (r.height > g.pitch / 2 ? bars : removals).push_back(r.top + r.height / 2);
  }
  auto middle_of = [&](const char* row) { return row_top(sheet, row, g.ascent) + g.pitch / 2; };
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_NEAR(bars[0], middle_of("0003:"), 1e-6);
  EXPECT_NEAR(bars[1], middle_of("0011:"), 1e-6);
  EXPECT_NEAR(bars[2], middle_of("0012:"), 1e-6);
  ASSERT_EQ(removals.size(), 1u);
  EXPECT_NEAR(removals[0], row_top(sheet, "0009:", g.ascent), 1e-6);
}

TEST_F(NavigationTest, TheHunksAloneAndNoSheetForAPageWithoutOne) {
  std::string text;
  for (int k = 1; k <= 150; ++k) text += "line " + std::to_string(k) + "\n";
  files.files["f.txt"].text = text;
  Changes changes;
  changes.hunks = {{5, 1, 5, 1}, {120, 1, 120, 1}};  // on pages 1 and 3
  PageLook look;
  look.changes_only = 1;
  DrawnPages pages(surface, widths, a4, 80, true, look, nullptr, &changes);
  print(pages, {"f.txt"});
  pages.finish();
  ASSERT_EQ(surface.sheets.size(), 2u);
  std::vector<std::string> rows;
  for (const DrawnSheet& sheet : surface.sheets) {
    for (const DrawnLine& line : sheet.lines) {
      const std::string t = ascii_text(line);
      if (t.size() > 5 && t[4] == ':') rows.push_back(t.substr(0, 4));
    }
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"0004", "0005", "0006", "0119", "0120", "0121"}));
  // Each sheet still has its page's header: page 1, then page 3.
  auto has = [](const DrawnSheet& sheet, const std::string& text) {
    for (const DrawnLine& line : sheet.lines) {
      if (ascii_text(line).find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(surface.sheets[0], "Page: 001"));
  EXPECT_TRUE(has(surface.sheets[1], "Page: 003"));
}

}  // namespace
}  // namespace vellumix
