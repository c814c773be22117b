#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ports/surface.h"
#include "render/document_writer.h"
#include "render/writer/font_set.h"
#include "render/writer/glyph_codes.h"

namespace vellumix {

// What a document writer draws glyphs with: the fonts, and each drawn
// character's one-byte code in a slot (see glyph_codes.h), looked up once
// a face and character and then read from a table.
class DocumentGlyphs {
 public:
  DocumentGlyphs(const FontChoice& font, FontSet::Outlines embeddable)
      : fonts_(font, embeddable) {}

  GlyphCodes::Code code(const Glyph& glyph, Face face) {
    if ((glyph.text == 0 || glyph.text == glyph.code_point) && glyph.code_point < 0x10000) {
      // Kept in blocks of 256 characters, made when first used, so a face
      // a file draws only ASCII in costs one block.
      Known& known = known_[static_cast<std::size_t>(face)];
      if (known.empty()) known.resize(256);
      std::unique_ptr<std::uint32_t[]>& block = known[glyph.code_point >> 8];
      if (!block) block.reset(new std::uint32_t[256]());
      std::uint32_t& code = block[glyph.code_point & 0xFF];
      if (code == 0) code = new_code(glyph, face) + 1;
      return code - 1;
    }
    return new_code(glyph, face);
  }

  // The codes given so far to the face's characters U+0000..U+00FF drawn
  // as themselves: code + 1, 0 for one code() has not yet given. The
  // table stays where it is for the document's life, so a writer's loop
  // over a row may read it before asking code().
  const std::uint32_t* latin_codes(Face face) {
    Known& known = known_[static_cast<std::size_t>(face)];
    if (known.empty()) known.resize(256);
    if (!known[0]) known[0].reset(new std::uint32_t[256]());
    return known[0].get();
  }

  // The code's advance in ems: the cells its character takes, so text
  // runs along the grid whatever font a glyph comes from.
  double width(GlyphCodes::Code code) const { return widths_[code]; }
  // Every code's width, by code: valid until the next code() call that
  // gives a new code.
  const double* widths() const { return widths_.data(); }
  std::uint32_t font_of_slot(std::uint32_t slot) const { return codes_.slots()[slot].font; }
  // What the slot's font needs made to draw in `face` (see FontSet).
  FontSet::Synthetic synthetic(std::uint32_t slot, Face face) const {
    if (face == Face::regular) return FontSet::Synthetic{};
    return fonts_.synthetic(font_of_slot(slot), face);
  }

  FontSet& fonts() { return fonts_; }
  const FontSet& fonts() const { return fonts_; }
  const GlyphCodes& codes() const { return codes_; }

 private:
  GlyphCodes::Code new_code(const Glyph& glyph, Face face);

  FontSet fonts_;
  GlyphCodes codes_;
  // Code + 1 of a BMP character, per face.
  using Known = std::vector<std::unique_ptr<std::uint32_t[]>>;
  std::array<Known, 4> known_;
  double cell_ = 0;  // the grid's cell, in ems
  std::vector<double> widths_;  // of each code given out, by code
};

// A font's facts for a document's font descriptions, in ems.
struct FontFacts {
  std::string postscript_name;  // letters, digits and '-' only; never empty
  double ascent = 0.8, descent = -0.2, cap_height = 0.7, italic_angle = 0;
  double bbox[4] = {0, -0.2, 1, 0.8};
  bool fixed_pitch = false;
};
FontFacts font_facts(FT_Face face);

// The character a glyph stands for in a document's text: what the file
// holds (a control's picture where it is a control), U+FFFD for what is
// no character at all.
char32_t text_of(const Glyph& glyph);

// Text with every byte that is not part of well-formed UTF-8, and every
// control character (each one drawn as something else), replaced by
// U+FFFD.
std::string clean_utf8(std::string_view text);

// Text cut to at most limit bytes without splitting a character, "..."
// after it when cut.
std::string cut_utf8(std::string text, std::size_t limit);

// A document's creator: the program and its version.
std::string document_creator();

}  // namespace vellumix
