#pragma once

#include <string>

#include "ports/missing_glyphs.h"

namespace vellumix {

// The note for the characters that had no glyph: one line without its
// line end, "" when there were none.
//   vellumix: 2 characters had no glyph (U+4E2D, U+1F44D); a font that
//   covers them (for example Noto Sans Mono CJK for CJK) would draw them
// More than `shown` end the list with ", ...". The font in brackets is
// named only when every character listed is in a block it covers (CJK);
// else the note names none:
//   vellumix: 1 character had no glyph (U+1F44D); a font that covers it
//   would draw it
std::string missing_glyphs_note(const MissingGlyphs& missing);

}  // namespace vellumix
