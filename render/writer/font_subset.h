#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumix {

// The glyphs a document uses of one font, as an OpenType font of their own
// made by HarfBuzz's subsetter: outlines (TrueType or CFF) without hinting, no layout or
// character map tables (a document maps its codes to glyphs itself).
struct FontSubset {
  std::string data;                     // the OpenType font
  std::string cff;                      // its CFF table, when its outlines are CFF; else empty
  std::vector<std::uint16_t> new_glyph;  // each asked glyph's id in data, in the order asked
};

// Throws std::runtime_error (one line, in the program's words) when the
// font cannot be read or subset. `bytes`, when not empty, are the file's
// bytes in memory already (FreeType's mapping of it): read there, the
// file is not mapped a second time.
FontSubset subset_font(const std::string& file, int index, const std::vector<std::uint32_t>& glyphs,
                       std::string_view bytes = {});

}  // namespace vellumix
