#include "render/writer/pdf_text.h"

#include <cmath>
#include <optional>

#include "render/writer/number_text.h"

namespace vellumix {

namespace {

constexpr int decimals = 6;

}  // namespace

void PdfText::fresh() {
  in_text_ = false;
  matrix_set_ = false;
  pen_known_ = false;
  leading_ = 0;
  slot_ = no_slot;
  drawn_colour_ = Colour{};
  drawn_stroke_ = Colour{};
  drawn_bold_ = false;
}

namespace {

// A byte in a string, escaped where PDF needs it; two at most.
struct Escapes {
  char of[256] = {};  // the letter after the backslash, 0 for a byte as it is
  constexpr Escapes() {
    of[int('(')] = '(';
    of[int(')')] = ')';
    of[int('\\')] = '\\';
    of[int('\r')] = 'r';
    of[int('\n')] = 'n';
  }
};
constexpr Escapes escapes;

inline char* put_byte(char* out, unsigned char byte) {
  const char escaped = escapes.of[byte];
  if (escaped == 0) {
    *out = static_cast<char>(byte);
    return out + 1;
  }
  out[0] = '\\';
  out[1] = escaped;
  return out + 2;
}

}  // namespace

void PdfText::draw(std::string& stream, const Glyph* glyphs, const StyleRun* runs,
                   std::size_t run_count, double y, double x_scale, double y_scale) {
  // The row is made in text of its own, whose appends are inline, and
  // added to the stream at once.
  PageText& out = row_;
  out.clear();
  if (!in_text_) {
    out += "BT\n";
    in_text_ = true;
  }
  double pen = 0;
  bool placed = false;
  if (pen_known_ && y == pen_y_) {
    pen = pen_x_;
    placed = true;
  }
  std::size_t i = 0;
  for (std::size_t run = 0; run < run_count; ++run) {
    const Style& style = runs[run].style;
    const std::size_t count = runs[run].end;
    if (i >= count) continue;
    if (style.colour != drawn_colour_) set_colour(out, style.colour, false);
    FaceCodes* const codes = &face_codes(style.face);
    while (i < count) {
      const Glyph& glyph = glyphs[i];
      GlyphCodes::Code code = codes->code(glyph);
      codes->take(code);
      const std::uint32_t slot = codes->slot();
      const FontSet::Synthetic& made = codes->made();
      if (slot != slot_ || made.bold != drawn_bold_) {
        close_string(out);
        if (slot != slot_) {
          out += "/F";
          append_integer(out, slot);
          out += " 1 Tf\n";
          slot_ = slot;
        }
        if (made.bold != drawn_bold_) {
          if (made.bold) {
            out += "2 Tr ";
            append_number(out, bold_stroke * y_scale);
            out += " w\n";
          } else {
            out += "0 Tr\n";
          }
          drawn_bold_ = made.bold;
        }
      }
      if (made.bold && drawn_stroke_ != style.colour) set_colour(out, style.colour, true);
      if (!placed || made.oblique != oblique_ || std::fabs(glyph.x - pen) > position_slack) {
        close_string(out);
        move_to(out, glyph.x, placed ? line_y_ : y, made.oblique, !placed, x_scale, y_scale);
        placed = true;
        pen = glyph.x;
      }
      if (!in_string_) {
        out += '(';
        in_string_ = true;
      }
      // This glyph and those after it in its slot, each where the one
      // before ended: straight into the string, with what the loop reads
      // in locals (a byte stored may alias any member).
      char* at = out.room(2 * (count - i));
      // The loop calls nothing, so the pen stays in a register: a
      // character not in the face's table yet ends it, and the loop
      // above gives it its code.
      const double scale = written_x_scale_;
      const std::uint32_t* const latin = codes->latin();
      const double* const widths = glyphs_.widths();
      const std::uint32_t in_slot = GlyphCodes::slot_of(code);
      for (;;) {
        at = put_byte(at, GlyphCodes::byte_of_code(code));
        pen += widths[code] * scale;
        if (++i == count) break;
        const Glyph& next = glyphs[i];
        if (std::fabs(next.x - pen) > position_slack) break;
        const char32_t c = next.code_point;
        if (c >= 0x100 || next.text != c || latin[c] == 0) break;
        code = latin[c] - 1;
        if (GlyphCodes::slot_of(code) != in_slot) break;
      }
      out.end_room(at);
    }
  }
  close_string(out);
  pen_known_ = placed;
  pen_x_ = pen;
  pen_y_ = y;
  stream.append(out.data(), out.size());
}

void PdfText::end(std::string& stream) {
  if (!in_text_) return;
  PageText& out = row_;
  out.clear();
  close_string(out);
  out += "ET\n";
  in_text_ = false;
  stream.append(out.data(), out.size());
}

// A colour's operators are written once and kept: highlighted rows change
// colour every few words, among a handful of colours. The fill colour is
// what text is drawn in; the stroke colour matters only to a made bold,
// which strokes the glyphs' outlines too, and is set only for one.
void PdfText::set_colour(PageText& out, const Colour& colour, bool stroke) {
  close_string(out);
  (stroke ? drawn_stroke_ : drawn_colour_) = colour;
  for (const ColourText& known : colour_texts_) {
    if (known.colour == colour) {
      out += stroke ? known.stroke : known.fill;
      return;
    }
  }
  ColourText made{colour, "", ""};
  auto channel = [&](std::string& text, std::uint8_t c) {
    append_number(text, c / 255.0, 4);
    text += ' ';
  };
  for (std::string* text : {&made.fill, &made.stroke}) {
    if (colour.red == colour.green && colour.green == colour.blue) {
      channel(*text, colour.red);
    } else {
      channel(*text, colour.red);
      channel(*text, colour.green);
      channel(*text, colour.blue);
    }
  }
  const bool gray = colour.red == colour.green && colour.green == colour.blue;
  made.fill += gray ? "g\n" : "rg\n";
  made.stroke += gray ? "G\n" : "RG\n";
  out += stroke ? made.stroke : made.fill;
  if (colour_texts_.size() < 16) colour_texts_.push_back(std::move(made));
}

// Starts the next string at x, y (points from the bottom left): on the
// next line when that is where it is, else by a move from the line's
// start, or by a new text matrix for a new type or slant. A row's first
// string may move to the next line as it is shown (quote_).
void PdfText::move_to(PageText& out, double x, double y, bool oblique, bool row_start,
                      double x_scale, double y_scale) {
  const double previous_row_y = row_y_;
  if (row_start) row_y_ = y;
  // In a slanted matrix a move up or down goes sideways too: a slanted
  // piece on another line gets a matrix of its own.
  if (!matrix_set_ || x_scale != matrix_x_scale_ || y_scale != matrix_y_scale_ ||
      oblique != oblique_ || (oblique && std::fabs(y - line_y_) > position_slack)) {
    // The type as written, so every move below is reckoned in the
    // numbers a reader reads.
    written_x_scale_ = rounded(x_scale, 6);
    written_y_scale_ = rounded(y_scale, 6);
    append_number(out, written_x_scale_, 6);
    out += " 0 ";
    append_number(out, oblique ? rounded(oblique_slant * y_scale, 6) : 0, 6);
    out += ' ';
    append_number(out, written_y_scale_, 6);
    out += ' ';
    line_x_ = rounded(x, 5);
    line_y_ = rounded(y, 5);
    append_number(out, line_x_, 5);
    out += ' ';
    append_number(out, line_y_, 5);
    out += " Tm\n";
    matrix_set_ = true;
    matrix_x_scale_ = x_scale;
    matrix_y_scale_ = y_scale;
    oblique_ = oblique;
    return;
  }
  // The next row of a grid, most rows: one leading down at the line's
  // left edge, shown with ' (what the reckoning below comes to, without
  // its roundings: dy rounded moves by less than the margin).
  if (row_start && leading_ < 0 && std::fabs(x - line_x_) < position_slack &&
      std::fabs((y - line_y_) - leading_ * written_y_scale_) <
          position_slack - 1e-6 * written_y_scale_) {
    quote_ = true;
    line_y_ += leading_ * written_y_scale_;
    return;
  }
  // Within the slack of where the text stands is where it stands: the
  // rows of a grid are one leading apart to the last digit written.
  double dx = rounded((x - line_x_) / written_x_scale_, decimals);
  double dy = rounded((y - line_y_) / written_y_scale_, decimals);
  if (std::fabs(x - line_x_) < position_slack) dx = 0;
  // A row a few leadings down (after blank lines) is as many moves to
  // the next line.
  const double lines = leading_ < 0 ? std::round(dy / leading_) : 0;
  if (row_start && dx == 0 && dy < 0 && lines >= 1 && lines <= 8 &&
      std::fabs((dy - lines * leading_) * written_y_scale_) < position_slack) {
    for (int i = 1; i < int(lines); ++i) out += "T*\n";
    dy = lines * leading_;
    quote_ = true;
  } else if (row_start && dx == 0 && dy < 0 && leading_ == 0) {
    // The leading from where the rows really are, not from the rounded
    // place of the first, so it holds to the sheet's last row.
    leading_ = rounded((y - previous_row_y) / written_y_scale_, decimals);
    dy = leading_;
    append_number(out, -dy, decimals);
    out += " TL\n";
    quote_ = true;
  } else {
    append_number(out, dx, decimals);
    out += ' ';
    append_number(out, dy, decimals);
    out += " Td\n";
  }
  // Where the reader puts the line, from the numbers as written.
  line_x_ += dx * written_x_scale_;
  line_y_ += dy * written_y_scale_;
}

void PdfText::close_string(PageText& out) {
  if (!in_string_) return;
  if (quote_) {
    out += ")'\n";
  } else {
    out += ")Tj\n";
  }
  in_string_ = false;
  quote_ = false;
}

}  // namespace vellumix
