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
      {"a5", 90, true, false},     {"a5", 132, true, true},   {"legal", 80, true, false},
      // Given lying across, and stood up for 80 columns.
      {"ledger", 80, true, false}, {"ledger", 132, true, true},
  };
  for (const Case& c : cases) {
    const Grid g = fit_grid(paper(c.paper), c.page_width, c.numbered, FontMetrics{});
    EXPECT_EQ(g.sheet_width > g.sheet_height, c.landscape)
        << what(c.paper, c.page_width, c.numbered);
  }
}

// The largest type at which the columns with the marks' cells beside them,
// and the 56 rows of a full page with the footer's room under them, fit
// inside margins of 10 mm; then as many rows as fit at that type; glyphs
// stretched to their cells; the grid in the middle of the sheet; no
// orientation with larger type. Every mark stays inside the margins: the
// change bars' cell left of column 0, the fold mark's cell right of the
// last column, the footer under the last row.
TEST(FitGrid, TakesTheLargestTypeAFullPageFitsInAndAsManyRowsAsFit) {
  const FontMetrics font{0.6, 0.9, 0.25};
  for (const char* name : {"a4", "letter", "a3", "legal", "a5", "ledger"}) {
    for (int width : {80, 100, 132, 255, 500}) {
      for (bool numbered : {true, false}) {
       for (bool footer : {false, true}) {
        SCOPED_TRACE(what(name, width, numbered) + (footer ? " footer" : ""));
        const Paper p = paper(name);
        const Grid g = fit_grid(p, width, numbered, font, footer);
        const double across = g.sheet_width - 2 * grid_margin;
        const double down = g.sheet_height - 2 * grid_margin;
        const double cells = g.columns + left_mark_cells + right_mark_cells;
        const double band = footer ? footer_rows * g.pitch : 0;
        EXPECT_NEAR(g.footer_band, band, 1e-9);
        EXPECT_NEAR(g.cell_width, g.type_size * font.advance, 1e-9);
        EXPECT_NEAR(g.pitch, g.type_size * (font.ascent + font.descent), 1e-9);
        EXPECT_NEAR(g.baseline(0) - g.top, g.type_size * font.ascent, 1e-9);
        EXPECT_NEAR(g.baseline(3) - g.baseline(2), g.pitch, 1e-9);
        EXPECT_NEAR(g.x(3) - g.x(2), g.cell_width, 1e-9);
        // The columns and a full page fit, and one of them fills its side.
        EXPECT_LE(cells * g.cell_width, across + tiny);
        EXPECT_LE(page_rows * g.pitch + band, down + tiny);
        EXPECT_TRUE(std::abs(cells * g.cell_width - across) < tiny ||
                    std::abs(page_rows * g.pitch + band - down) < tiny);
        // As many rows as fit.
        EXPECT_GE(g.rows, page_rows);
        EXPECT_LE(g.rows * g.pitch + band, down + tiny);
        EXPECT_GT((g.rows + 1) * g.pitch + band, down);
        // In the middle, every mark inside the margins.
        const double marks_left = g.left - left_mark_cells * g.cell_width;
        const double marks_right = g.mark_x() + g.cell_width;
        EXPECT_NEAR(marks_right, g.x(g.columns) + right_mark_cells * g.cell_width, tiny);
        EXPECT_GE(marks_left, 10 * mm - tiny);
        EXPECT_LE(marks_right, g.sheet_width - 10 * mm + tiny);
        EXPECT_NEAR(g.sheet_width - marks_right, marks_left, tiny);
        EXPECT_GE(g.top, 10 * mm - tiny);
        EXPECT_LE(g.bottom() + band, g.sheet_height - 10 * mm + tiny);
        EXPECT_NEAR(g.sheet_height - (g.bottom() + band), g.top, tiny);
        const Grid upright = grid_on(p.width, p.height, g.columns, font, footer);
        const Grid turned = grid_on(p.height, p.width, g.columns, font, footer);
        EXPECT_GE(g.type_size, upright.type_size);
        EXPECT_GE(g.type_size, turned.type_size);
       }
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
      {"a4", 80, true, 67},     {"a4", 80, false, 62},    {"letter", 80, true, 60},
      {"a4", 132, true, 56},    {"a4", 500, true, 181},   {"a3", 80, true, 66},
  };
  for (const Case& c : cases) {
    const Grid g = fit_grid(paper(c.paper), c.page_width, c.numbered, FontMetrics{});
    EXPECT_EQ(g.rows, c.rows) << what(c.paper, c.page_width, c.numbered);
  }
}

}  // namespace
}  // namespace vellumix
