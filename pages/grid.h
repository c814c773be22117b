#pragma once

#include "listing/settings.h"
#include "pages/paper.h"
#include "ports/surface.h"

namespace vellumix {

// The cell grid of a drawn listing: one for the whole document, so every
// sheet has the same type. Column k of every row starts at the same x, so
// the rulers of the header stand over the text. A glyph's advance is the
// cell width and its box height (ascent + descent) the row pitch, so box
// drawing joins.
struct Grid {
  double sheet_width = 0;  // as the sheet lies: wider than high when turned
  double sheet_height = 0;
  // The frame the grid stands in: the whole sheet, or its half when a
  // sheet takes two pages; right and bottom edges, from the sheet's corner.
  double frame_right = 0;
  double frame_bottom = 0;
  double left = 0;  // the top left corner of cell 0 of row 0
  double top = 0;
  double cell_width = 0;
  double pitch = 0;  // from one row to the next
  int columns = 0;
  int rows = 0;
  int text_column = 0;   // where a line's text starts, and a folded row goes on
  double type_size = 0;  // points per em, across and down
  double ascent = 0;     // from the top of a row to its baseline, in points
  double footer_band = 0;  // the room under the last row for a footer, if any

  double x(int column) const { return left + column * cell_width; }
  double baseline(int row) const { return top + row * pitch + ascent; }
  // The bottom edge of the last row.
  double bottom() const { return top + rows * pitch; }
  // Where the mark of a row that goes on in the next one stands: just
  // right of the last column, in the margin.
  double mark_x() const { return x(columns) + cell_width / 4; }
};

// Every margin is at least this wide (10 mm): most printers cannot print
// within 4 to 6 mm of the paper's edge, so nothing is drawn nearer it.
constexpr double grid_margin = 10 * 72 / 25.4;
// The cells beside the grid that the marks drawn in its margins take,
// which stay inside the margins too: the bars of changed lines left of
// column 0, and the fold mark right of the last column (a cell that starts
// a quarter cell right of it).
constexpr double left_mark_cells = 1.0;
constexpr double right_mark_cells = 1.25;
// The room a footer takes under the grid, in rows: its type, four fifths
// of the grid's, with a quarter of the room above and below it.
constexpr double footer_rows = 1.6;
// The columns of "0001: " before a numbered line's text.
constexpr int number_columns = 6;
// A full page: the header's six rows and its lines.
constexpr int page_rows = 6 + Settings::lines_per_page;

// The grid of `columns` columns on a sheet lying as width x height: the
// largest type at which the columns, with the marks' cells beside them,
// and page_rows rows, with the footer's room under them when there is a
// footer, fit inside the margins, and then as many rows as fit at that
// type. The grid, its marks and its footer stand in the middle of the
// sheet. Its text starts in column 0.
Grid grid_on(double width, double height, int columns, const FontMetrics& font,
             bool footer = false);

// The grid of a listing of `page_width` columns: every line has
// page_width columns after its number (number_columns more when lines are
// numbered), and the header takes the first page_width, as in the raw
// listing. The paper lies upright or turned, whichever gives the larger
// type (upright when both are equal).
Grid fit_grid(const Paper& paper, int page_width, bool numbered, const FontMetrics& font,
              bool footer = false);

// The two frames of a sheet that takes two pages (--nup=2), each with the
// grid of a listing of `page_width` columns as fit_grid has it: side by
// side on the sheet turned, the first on the left, or one over the other
// on the sheet upright, the first on top, whichever gives the larger type
// (side by side when both are equal). Both grids have the same type, and
// the whole sheet's size.
struct TwoUp {
  Grid first;
  Grid second;
};
TwoUp fit_two_up(const Paper& paper, int page_width, bool numbered, const FontMetrics& font,
                 bool footer = false);

}  // namespace vellumix
