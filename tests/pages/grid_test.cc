#include "pages/grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellumix {
namespace {

constexpr int rows = 56;
constexpr double mm = 72 / 25.4;
constexpr double tiny = 1e-9;

Paper paper(const char* name) { return *paper_named(name); }

TEST(FitGrid, TurnsThePaperWhenThatGivesLargerType) {
  struct Case {
    const char* paper;
    int columns;
    bool landscape;
  } cases[] = {
      {"a4", 80, false},      {"letter", 80, false}, {"a4", 132, true},
      {"letter", 132, true},  {"a4", 500, true},     {"letter", 500, true},
  };
  for (const Case& c : cases) {
    Grid g = fit_grid(paper(c.paper), c.columns, rows, FontMetrics{});
    EXPECT_EQ(g.sheet_width > g.sheet_height, c.landscape) << c.paper << " " << c.columns;
  }
}

// Margins of 10 mm at least, the grid filling the area inside, glyphs
// stretched to their cells, and no orientation with larger type.
TEST(FitGrid, FillsTheAreaInsideTheMargins) {
  const FontMetrics font{0.6, 0.9, 0.25};
  for (const char* name : {"a4", "letter", "a3", "legal"}) {
    for (int columns : {80, 132, 500}) {
      const Paper p = paper(name);
      const Grid g = fit_grid(p, columns, rows, font);
      SCOPED_TRACE(std::string(name) + " " + std::to_string(columns));
      EXPECT_EQ(g.columns, columns);
      EXPECT_EQ(g.rows, rows);
      EXPECT_GE(g.left, 10 * mm - tiny);
      EXPECT_GE(g.top, 10 * mm - tiny);
      EXPECT_NEAR(g.sheet_width - g.x(columns), g.left, 1e-6);
      EXPECT_NEAR(g.sheet_height - (g.top + rows * g.pitch), g.top, 1e-6);
      EXPECT_NEAR(g.x_scale * font.advance, g.cell_width, 1e-9);
      EXPECT_NEAR(g.y_scale * (font.ascent + font.descent), g.pitch, 1e-9);
      EXPECT_NEAR(g.baseline(3) - g.baseline(2), g.pitch, 1e-9);
      EXPECT_NEAR(g.baseline(0) - g.top, font.ascent * g.y_scale, 1e-9);
      const Grid upright = grid_on(p.width, p.height, columns, rows, font);
      const Grid turned = grid_on(p.height, p.width, columns, rows, font);
      EXPECT_GE(g.type_size(), upright.type_size());
      EXPECT_GE(g.type_size(), turned.type_size());
      // The continuation mark and its glyph stay on the sheet.
      EXPECT_LT(g.mark_x() + g.cell_width, g.sheet_width - g.left / 2);
    }
  }
}

// Each of the page's rows as the columns it takes; the rows needed at a
// column count when each folds on its own.
long rows_at(const std::vector<long>& spans, int columns) {
  long n = 0;
  for (long span : spans) n += span == 0 ? 1 : (span + columns - 1) / columns;
  return n;
}

TEST(ShrinkToFit, FindsTheLargestFactorThatFits) {
  struct Case {
    const char* what;
    std::vector<long> spans;
  } cases[] = {
      {"one row folded twice", [] {
         std::vector<long> s(56, 10);
         s[20] = 200;
         return s;
       }()},
      {"every row folded", std::vector<long>(56, 100)},
      {"many short rows", std::vector<long>(90, 5)},
      {"one very long row", [] {
         std::vector<long> s(56, 0);
         s[7] = 499 * 33;
         return s;
       }()},
  };
  const Grid base = fit_grid(paper("a4"), 80, rows, FontMetrics{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Grid g = shrink_to_fit(base, [&](int columns) { return rows_at(c.spans, columns); });
    const double factor = g.cell_width / base.cell_width;
    EXPECT_LT(factor, 1);
    EXPECT_NEAR(g.pitch / base.pitch, factor, 1e-12);
    EXPECT_NEAR(g.x_scale / base.x_scale, factor, 1e-12);
    EXPECT_NEAR(g.y_scale / base.y_scale, factor, 1e-12);
    EXPECT_LE(rows_at(c.spans, g.columns), g.rows);
    // Still inside the same area.
    EXPECT_LE(g.x(g.columns), base.x(base.columns) + 1e-6);
    EXPECT_LE(g.top + g.rows * g.pitch, base.top + base.rows * base.pitch + 1e-6);
    // A little larger and it no longer fits.
    const Grid larger = shrunk(base, factor * (1 + 1e-6));
    EXPECT_GT(rows_at(c.spans, larger.columns), larger.rows);
  }
}

TEST(ShrinkToFit, LeavesAGridThatFitsAsItIs) {
  const Grid base = fit_grid(paper("letter"), 132, rows, FontMetrics{});
  const Grid g = shrink_to_fit(base, [](int) { return long(rows); });
  EXPECT_EQ(g.columns, base.columns);
  EXPECT_EQ(g.rows, base.rows);
  EXPECT_EQ(g.x_scale, base.x_scale);
}

}  // namespace
}  // namespace vellumix
