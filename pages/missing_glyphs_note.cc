#include "pages/missing_glyphs_note.h"

#include <vector>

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

// The blocks Noto Sans Mono CJK (Debian's fonts-noto-cjk) covers: CJK
// radicals, symbols and punctuation, kana, Bopomofo, Hangul, the unified
// ideographs and their extensions, compatibility ideographs and forms,
// and the half- and fullwidth forms.
bool is_cjk(char32_t c) {
  struct Block {
    char32_t first;
    char32_t last;
  };
  static constexpr Block blocks[] = {
      {0x1100, 0x11FF},   {0x2E80, 0x2FDF},   {0x3000, 0x33FF},   {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},   {0xA960, 0xA97F},   {0xAC00, 0xD7FF},   {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F},   {0xFF00, 0xFFEF},   {0x20000, 0x2FA1F},
  };
  for (const Block& block : blocks) {
    if (c >= block.first && c <= block.last) return true;
  }
  return false;
}

// The font to suggest for the characters: one known to cover the block of
// every one of them, or none ("") when there is no such font we know of
// (an emoji, a script no Debian monospaced font has).
const char* font_for(const std::vector<char32_t>& characters) {
  for (char32_t c : characters) {
    if (!is_cjk(c)) return "";
  }
  return " (for example Noto Sans Mono CJK for CJK)";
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
  note += font_for(missing.first());
  note += " would draw ";
  note += one ? "it" : "them";
  return note;
}

}  // namespace vellumix
