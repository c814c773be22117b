#include "pages/missing_glyphs_note.h"

namespace vellumix {

namespace {

// "U+4E2D", "U+1F44D": four hex digits at least.
std::string code_point_name(char32_t c) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const unsigned digit = unsigned(c >> shift) & 0xF;
    if (digit != 0 || !hex.empty() || shift < 16) hex += digits[digit];
  }
  return "U+" + hex;
}

}  // namespace

std::string missing_glyphs_note(const MissingGlyphs& missing) {
  const std::size_t count = missing.count();
  if (count == 0) return "";
  const bool one = count == 1;
  std::string note = "vellumix: " + std::to_string(count) +
                     (one ? " character had no glyph (" : " characters had no glyph (");
  for (std::size_t i = 0; i < missing.first().size(); ++i) {
    if (i > 0) note += ", ";
    note += code_point_name(missing.first()[i]);
  }
  if (count > missing.first().size()) note += ", ...";
  note += one ? "); a font that covers it" : "); a font that covers them";
  note += " (for example Noto Sans Mono CJK for CJK) would draw ";
  note += one ? "it" : "them";
  return note;
}

}  // namespace vellumix
