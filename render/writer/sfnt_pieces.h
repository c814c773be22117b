#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vellumix {

// The most bytes of a TrueType font in one string of a Type 42 font's
// sfnts array: under PostScript's limit of 65535, and even.
constexpr std::size_t sfnt_piece_limit = 65534 - 2;

// Where a TrueType font is cut into those strings, from 0 to its size: only
// at the start of a table or, within a glyf table too long for one string,
// at the start of a glyph, and only at even offsets, as interpreters need; no piece is longer than
// sfnt_piece_limit unless one table or glyph is.
std::vector<std::size_t> sfnt_pieces(const std::string& font);

}  // namespace vellumix
