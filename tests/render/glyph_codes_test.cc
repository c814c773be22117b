#include "render/writer/glyph_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace vellumix {
namespace {

// The first glyphs of a slot take the printable bytes a string needs no
// escape for; every byte is taken once.
TEST(GlyphCodesTest, BytesArePrintableFirstAndEachOnce) {
  std::set<int> seen;
  for (std::size_t i = 0; i < 256; ++i) {
    const unsigned char byte = GlyphCodes::byte_of(i);
    EXPECT_TRUE(seen.insert(byte).second) << "byte " << int(byte) << " twice";
    EXPECT_EQ(GlyphCodes::order_of_byte(byte), i);
    if (i < 92) {
      EXPECT_TRUE(byte >= 0x20 && byte < 0x7f && byte != '(' && byte != ')' && byte != '\\')
          << "glyph " << i << " has byte " << int(byte);
    }
  }
}

// A font's glyphs fill slots of 256 in the order they come; each font has
// slots of its own; a glyph standing for two characters has two codes;
// asking again gives the same code.
TEST(GlyphCodesTest, SlotsOfOneFontHoldTwoHundredFiftySixGlyphs) {
  GlyphCodes codes;
  for (std::uint32_t g = 1; g <= 300; ++g) codes.code(0, g, U'a' + g, 0.6);
  const GlyphCodes::Code other_font = codes.code(1, 5, U'x', 0.6);
  const GlyphCodes::Code late = codes.code(0, 301, U'y', 0.6);

  ASSERT_EQ(codes.slots().size(), 3u);
  EXPECT_EQ(codes.slots()[0].glyphs.size(), 256u);
  EXPECT_EQ(codes.slots()[1].glyphs.size(), 45u);  // glyphs 257..300, then 301
  EXPECT_EQ(codes.slots()[1].font, 0u);
  EXPECT_EQ(GlyphCodes::slot_of(other_font), 2u);
  EXPECT_EQ(codes.slots()[2].font, 1u);
  EXPECT_EQ(GlyphCodes::slot_of(late), 1u);

  const GlyphCodes::Code first = codes.code(0, 1, U'a' + 1, 0.6);
  EXPECT_EQ(first, GlyphCodes::Code(GlyphCodes::byte_of(0)));
  EXPECT_EQ(codes.code(0, 1, U'a' + 1, 0.6), first);
  const GlyphCodes::Code same_glyph = codes.code(0, 1, U'\u4e2d', 1.2);
  EXPECT_NE(same_glyph, first);
  EXPECT_EQ(codes.coded(same_glyph).glyph, 1u);
  EXPECT_EQ(codes.coded(same_glyph).text, U'\u4e2d');
  EXPECT_DOUBLE_EQ(codes.coded(same_glyph).width, 1.2);
}

}  // namespace
}  // namespace vellumix
