#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ports/surface.h"
#include "render/fold_arrow.h"
#include "render/writer/document_glyphs.h"
#include "render/writer/font_set.h"
#include "render/writer/glyph_codes.h"
#include "render/writer/number_text.h"
#include "text/title_limit.h"

namespace vellumix {

// What the PDF and PostScript writers draw alike.

// The slant of a made oblique face, as tan(12 degrees), and the stroke
// that makes a bold one, in ems.
inline constexpr double oblique_slant = 0.2126;
inline constexpr double bold_stroke = 0.04;
// Glyphs closer than this to where the text stands need no move, in points.
inline constexpr double position_slack = 0.002;
// No font selected yet.
inline constexpr std::uint32_t no_slot = 0xffffffffu;

// std::round without a call into the library: halves away from zero,
// exact for every double (one of 2^52 or more is whole already).
inline double round_half_away(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  const double whole = static_cast<double>(static_cast<std::int64_t>(v));  // toward zero
  const double rest = v - whole;  // exact
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return std::copysign(whole, v);  // -0.3 rounds to -0
}

inline double rounded(double v, int places) {
  const double scale = std::pow(10.0, places);
  return round_half_away(v * scale) / scale;
}

// "x y op " for a path's point.
inline void append_point(std::string& out, double x, double y, const char* op) {
  append_number(out, x);
  out += ' ';
  append_number(out, y);
  out += ' ';
  out += op;
  out += ' ';
}

// The fold arrow's two strokes as a path, each point followed by the
// document's operator for moving to it or drawing a line to it: stem,
// corner, tip, then upper, tip, lower.
inline void append_arrow_strokes(std::string& out, const FoldArrow& arrow, const char* move,
                                 const char* line) {
  append_point(out, arrow.stem.x, arrow.stem.y, move);
  append_point(out, arrow.corner.x, arrow.corner.y, line);
  append_point(out, arrow.tip.x, arrow.tip.y, line);
  append_point(out, arrow.upper.x, arrow.upper.y, move);
  append_point(out, arrow.tip.x, arrow.tip.y, line);
  append_point(out, arrow.lower.x, arrow.lower.y, line);
}

// The document's title: the outline's titles, cleaned, joined with ", ",
// gathered only until longest_title is passed.
class DocumentTitle {
 public:
  void add(const std::string& clean) {
    if (joined_.size() > longest_title) return;
    if (!joined_.empty()) joined_ += ", ";
    joined_ += clean;
  }
  // Cut to the limit.
  std::string text() const { return cut_utf8(joined_, longest_title); }

 private:
  std::string joined_;
};

// The glyphs of a piece of a row in one face, each given its code, and
// what its slot's font needs made in that face, looked up again only when
// the slot changes (a row's glyphs mostly share one).
class FaceCodes {
 public:
  FaceCodes(DocumentGlyphs& glyphs, Face face)
      : glyphs_(glyphs), face_(face), latin_(glyphs.latin_codes(face)) {}

  // A character below U+0100 drawn as itself, most of any text, is read
  // from the face's table at once.
  GlyphCodes::Code code(const Glyph& glyph) {
    if (glyph.code_point < 0x100 && glyph.text == glyph.code_point) {
      const std::uint32_t known = latin_[glyph.code_point];
      if (known != 0) return known - 1;
    }
    return glyphs_.code(glyph, face_);
  }
  // Takes the code's slot as the one drawn in; true when it is another
  // than the one before (or the first).
  bool take(GlyphCodes::Code code) {
    const std::uint32_t slot = GlyphCodes::slot_of(code);
    if (slot == slot_) return false;
    slot_ = slot;
    made_ = glyphs_.synthetic(slot, face_);
    return true;
  }
  bool in_slot(GlyphCodes::Code code) const { return GlyphCodes::slot_of(code) == slot_; }

  std::uint32_t slot() const { return slot_; }
  Face face() const { return face_; }
  // What the slot's font needs made in the face.
  const FontSet::Synthetic& made() const { return made_; }
  // The code's advance in ems.
  double width(GlyphCodes::Code code) const { return glyphs_.width(code); }
  // The face's table of codes + 1 for characters below U+0100 drawn as
  // themselves (0: none given yet), for a loop that reads it itself.
  const std::uint32_t* latin() const { return latin_; }

 private:
  DocumentGlyphs& glyphs_;
  const Face face_;
  const std::uint32_t* const latin_;
  std::uint32_t slot_ = no_slot;
  FontSet::Synthetic made_;
};

// Room for `size` more bytes at the end of out, written through the
// pointer returned; end_room() then cuts out to where the writing ended.
// Glyph bytes go straight into a content stream this way, a byte at a
// time, with no check of the room left for each.
inline char* room(std::string& out, std::size_t size) {
  const std::size_t used = out.size();
  out.resize(used + size);
  return &out[used];
}
inline void end_room(std::string& out, const char* end) {
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace vellumix
