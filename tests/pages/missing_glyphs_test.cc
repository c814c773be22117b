#include "pages/missing_glyphs_note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumix {
namespace {

TEST(MissingGlyphsNote, NamesTheFirstFewAndHowMany) {
  const std::string hint = " (for example Noto Sans Mono CJK for CJK) would draw ";
  struct Case {
    std::vector<char32_t> missing;
    std::string note;
  } cases[] = {
      {{}, ""},
      {{0x4E2D}, "vellumix: 1 character had no glyph (U+4E2D); a font that covers it" + hint + "it"},
      {{0x4E2D, 0xAC00, 0x3042, 0xFF21, 0x20000},
       "vellumix: 5 characters had no glyph (U+4E2D, U+AC00, U+3042, U+FF21, U+20000); a font "
       "that covers them" + hint + "them"},
      // No font is named that is not known to cover every character: not
      // the CJK one for an emoji.
      {{0x1F44D}, "vellumix: 1 character had no glyph (U+1F44D); a font that covers it would draw it"},
      {{0x4E2D, 0x1F44D},
       "vellumix: 2 characters had no glyph (U+4E2D, U+1F44D); a font that covers them would "
       "draw them"},
      {{0x378, 0x10FFFD, 0xE000, 0x1F600, 0x4E2D},
       "vellumix: 5 characters had no glyph (U+0378, U+10FFFD, U+E000, U+1F600, U+4E2D); a font "
       "that covers them would draw them"},
      {{0x4E00, 0x4E01, 0x4E02, 0x4E03, 0x4E04, 0x4E05, 0x4E06},
       "vellumix: 7 characters had no glyph (U+4E00, U+4E01, U+4E02, U+4E03, U+4E04, ...); a font "
       "that covers them" + hint + "them"},
  };
  for (const Case& c : cases) {
    MissingGlyphs missing;
    for (const char32_t code_point : c.missing) missing.add(code_point);
    EXPECT_EQ(missing.count(), c.missing.size());
    EXPECT_LE(missing.first().size(), MissingGlyphs::shown);
    EXPECT_EQ(missing_glyphs_note(missing), c.note);
  }
}

}  // namespace
}  // namespace vellumix
