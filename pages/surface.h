#pragma once

#include <cstddef>
#include <string_view>

#include "pages/missing_glyphs.h"

namespace vellumix {

// The size of a monospaced font's cell and box-drawing glyphs, in ems (a
// font drawn 10 points high has an advance of 6 points if advance is 0.6).
struct FontMetrics {
  double advance = 0.6;   // the cell width
  double ascent = 0.9;    // from the baseline up to the top of the box glyphs
  double descent = 0.25;  // from the baseline down to their bottom
};

// One character placed on a row: x is the left edge of its cell, in points
// from the sheet's left edge. text is the character it stands for in the
// document's text when that is another (a bidirectional control drawn as
// its mark); 0 when it is code_point itself.
struct Glyph {
  char32_t code_point;
  double x;
  char32_t text = 0;
};

// What drawn pages are drawn on: a document (PDF, PostScript) or a
// printer's page. Coordinates are points, y from the top of the sheet.
// Any call may throw PrinterError when the document can no longer be
// delivered. A surface draws every character it is given: from its font,
// from another installed font that has it, or as U+FFFD, one glyph a
// character at its x, never shaped, joined or reordered. Where it keeps
// text (a PDF), each glyph stands for its character, also one drawn as
// U+FFFD or as a mark.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual FontMetrics metrics() = 0;
  virtual void begin_sheet(double width, double height) = 0;
  // The type for the rows that follow: points per em across and down.
  virtual void set_type(double x_scale, double y_scale) = 0;
  // One row of glyphs on the given baseline.
  virtual void draw(const Glyph* glyphs, std::size_t count, double baseline) = 0;
  // The mark of a row that goes on in the next one, in the cell whose left
  // edge is x, on the baseline, in the current type: a drawn arrow, never
  // a character, so a folded line copies and searches as its text alone.
  virtual void fold_mark(double x, double baseline) = 0;
  // A file (title in UTF-8) begins on the current sheet: an outline entry.
  virtual void outline(std::string_view title) = 0;
  virtual void end_sheet() = 0;
  // Ends the document and sends what is left.
  virtual void finish() = 0;
  // The characters it drew as U+FFFD because no installed font has them,
  // for the note after finish(). A surface that cannot tell has none.
  virtual MissingGlyphs missing_glyphs() const { return {}; }
};

}  // namespace vellumix
