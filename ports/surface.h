#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ports/errors.h"
#include "ports/missing_glyphs.h"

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
// its mark); 0 when it is code_point itself. cells is how many cells of the
// grid it takes (2 for a wide character, 0 for one drawn over the one
// before), so a document can give its text the grid's spacing.
struct Glyph {
  char32_t code_point;
  double x;
  char32_t text = 0;
  unsigned char cells = 1;
};

// The face of the chosen family a run of cells is drawn in. A family
// without the face has it made: strokes thickened for bold, slanted for
// oblique, so the cells stay where they are.
enum class Face : std::uint8_t { regular, bold, oblique, bold_oblique };

// A fill colour, 0..255 a channel; a gray where the three are equal.
struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Colour& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
  bool operator!=(const Colour& other) const { return !(*this == other); }
};

// How the glyphs that follow are drawn; black regular type unless told.
struct Style {
  Face face = Face::regular;
  Colour colour;
  bool operator==(const Style& other) const {
    return face == other.face && colour == other.colour;
  }
  bool operator!=(const Style& other) const { return !(*this == other); }
};

// A piece of a row drawn in one style: the row's glyphs from where the
// piece before it ended (or the first) up to, not including, glyph `end`.
struct StyleRun {
  std::size_t end;
  Style style;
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
  // The face and colour for the glyphs drawn after it, on this sheet and
  // the next ones; each sheet starts in the style last set.
  virtual void set_style(const Style& style) = 0;
  // One row of glyphs on the given baseline.
  virtual void draw(const Glyph* glyphs, std::size_t count, double baseline) = 0;
  // One row of glyphs on the given baseline in pieces of their own
  // styles (the last piece's end is the row's glyph count): the same as
  // set_style() and draw() for each piece in turn, so the style set
  // after it is the last piece's. A document that keeps its text state
  // from piece to piece draws the row in one go.
  virtual void draw_runs(const Glyph* glyphs, const StyleRun* runs, std::size_t run_count,
                         double baseline) {
    std::size_t from = 0;
    for (std::size_t k = 0; k < run_count; ++k) {
      set_style(runs[k].style);
      if (runs[k].end > from) draw(glyphs + from, runs[k].end - from, baseline);
      from = runs[k].end;
    }
  }
  // The mark of a row that goes on in the next one, in the cell whose left
  // edge is x, on the baseline, in the current type: a drawn arrow, never
  // a character, so a folded line copies and searches as its text alone.
  virtual void fold_mark(double x, double baseline) = 0;
  // A file (title in UTF-8) begins on the current sheet: an outline entry.
  virtual void outline(std::string_view title) = 0;
  // A definition in the file last given to outline() (title in UTF-8): an
  // entry under the file's, `level` deeper than the file's own children,
  // pointing at y (the top of the row it starts on) on the sheet begun
  // `sheet`-th, counting from 0; level -1: an entry of its own beside the
  // files' (the contents). Only a document with an outline keeps it.
  virtual void outline_symbol(std::string_view /*title*/, int /*level*/, std::size_t /*sheet*/,
                              double /*y*/) {}
  // The current sheet is where destination `id` is (a file's first
  // sheet, numbered as the run's files from 0); the first call counts.
  virtual void destination(std::size_t /*id*/) {}
  // A rectangle of the current sheet (from its top left corner) that, in
  // a document with links, goes to destination `id`'s sheet; a link to a
  // destination never given goes nowhere and is left out.
  virtual void link(double /*x*/, double /*top*/, double /*width*/, double /*height*/,
                    std::size_t /*id*/) {}
  // A mark in a margin of the current sheet: a rectangle from (x, top),
  // filled in gray, drawn as a path, never as text, so the rows beside it
  // copy and search as their text alone (a changed line's bar).
  virtual void margin_mark(double /*x*/, double /*top*/, double /*width*/, double /*height*/) {}
  virtual void end_sheet() = 0;
  // Ends the document and sends what is left.
  virtual void finish() = 0;
  // The characters it drew as U+FFFD because no installed font has them,
  // for the note after finish(). A surface that cannot tell has none.
  virtual MissingGlyphs missing_glyphs() const { return {}; }
};

}  // namespace vellumix
