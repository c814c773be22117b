#include "render/writer/document_glyphs.h"

#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <optional>

#include "listing/control_pictures.h"
#include "listing/encoding.h"
#include "ports/version.h"

namespace vellumix {

GlyphCodes::Code DocumentGlyphs::new_code(const Glyph& glyph, Face face) {
  const GlyphRef ref = fonts_.lookup(glyph.code_point, face);
  if (cell_ <= 0) cell_ = fonts_.metrics().advance;
  // In millionths of an em, as documents write it, so the text's advance
  // is exactly the one a reader reckons.
  const double width = std::round(glyph.cells * cell_ * 1e6) / 1e6;
  const GlyphCodes::Code code = codes_.code(ref.font, ref.glyph, text_of(glyph), width);
  if (code >= widths_.size()) widths_.resize((GlyphCodes::slot_of(code) + 1) * 256, 0);
  widths_[code] = codes_.coded(code).width;
  return code;
}

FontFacts font_facts(FT_Face face) {
  FontFacts facts;
  const double em = face->units_per_EM;
  if (const char* name = FT_Get_Postscript_Name(face)) {
    for (const char* c = name; *c != '\0'; ++c) {
      const char k = *c;
      const bool plain = (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z') ||
                         (k >= '0' && k <= '9') || k == '-';
      if (plain) facts.postscript_name += k;
    }
  }
  if (facts.postscript_name.empty()) facts.postscript_name = "Font";
  facts.ascent = face->ascender / em;
  facts.descent = face->descender / em;
  facts.cap_height = facts.ascent;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->version >= 2 && os2->sCapHeight > 0) facts.cap_height = os2->sCapHeight / em;
  }
  if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
    facts.italic_angle = double(post->italicAngle) / 65536.0;
  }
  facts.bbox[0] = face->bbox.xMin / em;
  facts.bbox[1] = face->bbox.yMin / em;
  facts.bbox[2] = face->bbox.xMax / em;
  facts.bbox[3] = face->bbox.yMax / em;
  facts.fixed_pitch = FT_IS_FIXED_WIDTH(face);
  return facts;
}

// A noncharacter (U+FDD0..U+FDEF, U+xFFFE, U+xFFFF) is not text a reader
// would copy, and no font draws it either.
char32_t text_of(const Glyph& glyph) {
  const char32_t c = text_character(glyph.text != 0 ? glyph.text : glyph.code_point);
  const bool noncharacter = (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe;
  return noncharacter ? replacement_character : c;
}

std::string clean_utf8(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  while (!text.empty()) {
    const std::optional<Decoded> one = utf8_character(text);
    if (one && drawn_character(one->code_point) == one->code_point) {
      clean.append(text.substr(0, one->length));
    } else {
      clean += "\xef\xbf\xbd";
    }
    text.remove_prefix(one ? one->length : 1);
  }
  return clean;
}

std::string cut_utf8(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  text.resize(utf8_cut(text, limit));
  return text + "...";
}

std::string document_creator() { return "vellumix " + std::string(version); }

}  // namespace vellumix
