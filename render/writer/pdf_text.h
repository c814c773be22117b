#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ports/surface.h"
#include "render/writer/common.h"
#include "render/writer/document_glyphs.h"
#include "render/writer/page_text.h"

namespace vellumix {

// The text of a PDF content stream and the state a reader keeps while it
// reads it (text object, font, colour, text matrix, leading, where the
// last string ended), so each string is written with the fewest operators
// that put it where it goes. Pieces are appended to the stream given.
//
// A row's text is one string shown after moving to the next line (the '
// operator: rows one pitch apart at the same left edge, as most are), or
// after a move to where it starts. Where a glyph is not where the text
// before it ends (after one drawn over another, or a font of another
// advance), or its font changes, the string ends and the next one is
// moved to its place.
class PdfText {
 public:
  explicit PdfText(DocumentGlyphs& glyphs) : glyphs_(glyphs) {}

  // The state of a new stream: nothing set.
  void fresh();
  // The type changed: the next piece is placed anew.
  void forget_pen() { pen_known_ = false; }
  bool in_text() const { return in_text_; }
  // A colour or a made bold is set that would outlast the text object.
  bool lasting() const {
    return drawn_colour_ != Colour{} || drawn_stroke_ != Colour{} || drawn_bold_;
  }

  // Draws the glyphs on the baseline y (points from the bottom), in type
  // x_scale by y_scale, opening a text object if none is open. A row drawn
  // in pieces (one a style) goes on where the piece before it ended: no
  // move, and the next row still starts on the next line.
  void draw(std::string& out, const Glyph* glyphs, std::size_t count, double y, const Style& style,
            double x_scale, double y_scale) {
    const StyleRun run{count, style};
    draw(out, glyphs, &run, 1, y, x_scale, y_scale);
  }
  // The same for a row in pieces of their own styles (see
  // Surface::draw_runs): one string goes on over pieces until a font, a
  // colour or a place must be set.
  void draw(std::string& out, const Glyph* glyphs, const StyleRun* runs, std::size_t run_count,
            double y, double x_scale, double y_scale);
  // Ends the open text object ("ET"), if any.
  void end(std::string& out);

 private:
  void set_colour(PageText& out, const Colour& colour, bool stroke);
  void move_to(PageText& out, double x, double y, bool oblique, bool row_start, double x_scale,
               double y_scale);
  void close_string(PageText& out);
  // Each face's codes live as long as the text, so the slot last drawn
  // in and what its font needs made are looked up again only when it
  // changes.
  FaceCodes& face_codes(Face face) {
    std::optional<FaceCodes>& codes = face_codes_[static_cast<std::size_t>(face)];
    if (!codes) codes.emplace(glyphs_, face);
    return *codes;
  }

  DocumentGlyphs& glyphs_;
  PageText row_;  // the text being made, before it goes to the stream
  std::optional<FaceCodes> face_codes_[4];  // by face
  bool in_text_ = false;
  bool in_string_ = false;  // its bytes are written as they come
  bool quote_ = false;  // the open string is shown on the next line
  struct ColourText {
    Colour colour;
    std::string fill, stroke;  // its operators
  };
  std::vector<ColourText> colour_texts_;
  // Where the last piece of text ended, to go on from on its baseline.
  bool pen_known_ = false;
  double pen_x_ = 0;
  double pen_y_ = 0;
  // The text matrix: its type and slant, and where its line starts.
  bool matrix_set_ = false;
  double matrix_x_scale_ = 0, matrix_y_scale_ = 0;
  bool oblique_ = false;
  double line_x_ = 0, line_y_ = 0;
  double written_x_scale_ = 1, written_y_scale_ = 1;
  double leading_ = 0;  // the line spacing set, in text space (negative down)
  double row_y_ = 0;    // where the last row started, in points
  std::uint32_t slot_ = no_slot;  // the font the text is in
  Colour drawn_colour_;  // the fill colour
  Colour drawn_stroke_;
  bool drawn_bold_ = false;
};

}  // namespace vellumix
