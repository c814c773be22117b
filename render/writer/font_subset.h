#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellumix {

// The glyphs a document uses of one font, as a TrueType font of their own
// made by HarfBuzz's subsetter: outlines without hinting, no layout or
// character map tables (a document maps its codes to glyphs itself).
struct FontSubset {
  std::string data;                     // the TrueType font
  std::vector<std::uint16_t> new_glyph;  // each asked glyph's id in data, in the order asked
};

// Throws std::runtime_error (one line, in the program's words) when the
// font cannot be read or subset.
FontSubset subset_font(const std::string& file, int index, const std::vector<std::uint32_t>& glyphs);

}  // namespace vellumix
