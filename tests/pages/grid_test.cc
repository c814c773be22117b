#include "pages/grid.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumix {
namespace {

constexpr double mm = 72 / 25.4;
constexpr double tiny = 1e-6;

Paper paper(const char* name) { return *paper_named(name); }

std::string what(const char* paper, int width, bool numbered) {
  return std::string(paper) + " -w" + std::to_string(width) + (numbered ? "" : " -n");
}

TEST(FitGrid, EveryLineHasThePageWidthAfterItsNumber) {
  struct Case {
    int page_width;
    bool numbered;
    int columns;
    int text_column;
  } cases[] = {
      {80, true, 86, 6},    {80, false, 80, 0},   {132, true, 138, 6},
      {132, false, 132, 0}, {500, true, 506, 6},  {500, false, 500, 0},
  };
  for (const Case& c : cases) {
    const Grid g = fit_grid(paper("a4"), c.page_width, c.numbered, FontMetrics{});
    EXPECT_EQ(g.columns, c.columns) << what("a4", c.page_width, c.numbered);
    EXPECT_EQ(g.text_column, c.text_column) << what("a4", c.page_width, c.numbered);
  }
}

TEST(FitGrid, TurnsThePaperWhenThatGivesLargerType) {
  struct Case {
    const char* paper;
    int page_width;
    bool numbered;
    bool landscape;
  } cases[] = {
      {"a4", 80, true, false},     {"a4", 80, false, false},  {"letter", 80, true, false},
      {"a4", 132, true, true},     {"letter", 132, false, true}, {"a4", 500, true, true},
      {"a5", 100, true, false},    {"a5", 132, true, true},   {"legal", 80, true, false},
      // Given lying across, and stood up for 80 columns.
      {"ledger", 80, true, false}, {"ledger", 132, true, true},
  };
  for (const Case& c : cases) {
    const Grid g = fit_grid(paper(c.paper), c.page_width, c.numbered, FontMetrics{});
    EXPECT_EQ(g.sheet_width > g.sheet_height, c.landscape)
        << what(c.paper, c.page_width, c.numbered);
  }
}

// The largest type at which the columns and the 56 rows of a full page fit
// inside margins of 10 mm; then as many rows as fit at that type; glyphs
// stretched to their cells; the grid in the middle of the sheet; no
// orientation with larger type.
TEST(FitGrid, TakesTheLargestTypeAFullPageFitsInAndAsManyRowsAsFit) {
  const FontMetrics font{0.6, 0.9, 0.25};
  for (const char* name : {"a4", "letter", "a3", "legal", "a5", "ledger"}) {
    for (int width : {80, 100, 132, 255, 500}) {
      for (bool numbered : {true, false}) {
        SCOPED_TRACE(what(name, width, numbered));
        const Paper p = paper(name);
        const Grid g = fit_grid(p, width, numbered, font);
        const double across = g.sheet_width - 2 * grid_margin;
        const double down = g.sheet_height - 2 * grid_margin;
        EXPECT_NEAR(g.cell_width, g.type_size * font.advance, 1e-9);
        EXPECT_NEAR(g.pitch, g.type_size * (font.ascent + font.descent), 1e-9);
        EXPECT_NEAR(g.baseline(0) - g.top, g.type_size * font.ascent, 1e-9);
        EXPECT_NEAR(g.baseline(3) - g.baseline(2), g.pitch, 1e-9);
        EXPECT_NEAR(g.x(3) - g.x(2), g.cell_width, 1e-9);
        // The columns and a full page fit, and one of them fills its side.
        EXPECT_LE(g.columns * g.cell_width, across + tiny);
        EXPECT_LE(page_rows * g.pitch, down + tiny);
        EXPECT_TRUE(std::abs(g.columns * g.cell_width - across) < tiny ||
                    std::abs(page_rows * g.pitch - down) < tiny);
        // As many rows as fit.
        EXPECT_GE(g.rows, page_rows);
        EXPECT_LE(g.rows * g.pitch, down + tiny);
        EXPECT_GT((g.rows + 1) * g.pitch, down);
        // In the middle, inside the margins.
        EXPECT_GE(g.left, 10 * mm - tiny);
        EXPECT_GE(g.top, 10 * mm - tiny);
        EXPECT_NEAR(g.sheet_width - g.x(g.columns), g.left, tiny);
        EXPECT_NEAR(g.sheet_height - (g.top + g.rows * g.pitch), g.top, tiny);
        const Grid upright = grid_on(p.width, p.height, g.columns, font);
        const Grid turned = grid_on(p.height, p.width, g.columns, font);
        EXPECT_GE(g.type_size, upright.type_size);
        EXPECT_GE(g.type_size, turned.type_size);
        // The fold mark's cell stays in the right margin.
        EXPECT_GT(g.mark_x(), g.x(g.columns));
        EXPECT_LT(g.mark_x() + g.cell_width, g.sheet_width - grid_margin / 2);
      }
    }
  }
}

// Where the width sets the type, the sheet has rows to spare for folds;
// where the 56 rows set it, it has none.
TEST(FitGrid, RowsToSpareWhereTheWidthSetsTheType) {
  struct Case {
    const char* paper;
    int page_width;
    bool numbered;
    int rows;
  } cases[] = {
      {"a4", 80, true, 65},     {"a4", 80, false, 60},    {"letter", 80, true, 59},
      {"a4", 132, true, 56},    {"a4", 500, true, 181},   {"a3", 80, true, 64},
  };
  for (const Case& c : cases) {
    const Grid g = fit_grid(paper(c.paper), c.page_width, c.numbered, FontMetrics{});
    EXPECT_EQ(g.rows, c.rows) << what(c.paper, c.page_width, c.numbered);
  }
}

// The mark of a continued sheet, eleven cells right of the page number:
// inside the sheet at every width, in the grid's type where there is room.
TEST(TypeToFit, KeepsTheMarkInsideTheRightEdge) {
  const FontMetrics font{0.6, 0.9, 0.25};
  for (const char* name : {"a4", "letter", "a5"}) {
    for (int width = 80; width <= 500; width += 7) {
      for (bool numbered : {true, false}) {
        SCOPED_TRACE(what(name, width, numbered));
        const Grid g = fit_grid(paper(name), width, numbered, font);
        const double x = g.x(width) + g.cell_width / 4;
        const double type = type_to_fit(g, x, 11);
        EXPECT_GT(type, 0);
        EXPECT_LE(type, g.type_size);
        EXPECT_LE(x + 11 * type * font.advance, g.sheet_width - grid_margin / 4 + tiny);
        if (type < g.type_size) {
          EXPECT_NEAR(x + 11 * type * font.advance, g.sheet_width - grid_margin / 4, tiny);
        }
      }
    }
  }
  // Wide margins: the grid's own type.
  const Grid wide = fit_grid(paper("a4"), 132, true, font);
  EXPECT_EQ(type_to_fit(wide, wide.x(132), 11), wide.type_size);
}

}  // namespace
}  // namespace vellumix
