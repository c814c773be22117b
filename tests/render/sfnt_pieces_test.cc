#include "render/writer/sfnt_pieces.h"

#include <gtest/gtest.h>

#include <set>

#include "render/document_writer.h"
#include "render/writer/font_subset.h"

namespace vellumix {
namespace {

std::uint32_t be32(const std::string& data, std::size_t at) {
  const auto* b = reinterpret_cast<const unsigned char*>(data.data() + at);
  return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

// A subset of every glyph of the default font is several strings long:
// each piece fits a PostScript string, is even, and starts at a table or
// at a glyph of the glyf table.
TEST(SfntPiecesTest, ALargeFontIsCutBetweenTablesAndGlyphs) {
  const FontChoice font = find_monospaced_font(default_font_family);
  std::vector<std::uint32_t> glyphs;
  for (std::uint32_t g = 0; g < 3000; ++g) glyphs.push_back(g);
  const FontSubset subset = subset_font(font.file, font.index, glyphs);
  const std::string& data = subset.data;
  ASSERT_GT(data.size(), 3 * sfnt_piece_limit) << "the font is too small to need cutting";

  std::set<std::size_t> allowed{0};
  std::size_t glyf = 0, glyf_end = 0, loca = 0, loca_length = 0, head = 0;
  for (std::size_t i = 0; i < (std::uint32_t(data[4]) << 8 | std::uint8_t(data[5])); ++i) {
    const std::size_t at = 12 + 16 * i;
    const std::string tag = data.substr(at, 4);
    const std::size_t offset = be32(data, at + 8), length = be32(data, at + 12);
    allowed.insert(offset);
    if (tag == "glyf") glyf = offset, glyf_end = offset + length;
    if (tag == "loca") loca = offset, loca_length = length;
    if (tag == "head") head = offset;
  }
  ASSERT_GT(glyf_end - glyf, sfnt_piece_limit);
  const bool long_offsets = data[head + 51] != 0;
  for (std::size_t i = 0; i < loca_length / (long_offsets ? 4 : 2); ++i) {
    const std::size_t offset =
        long_offsets ? be32(data, loca + 4 * i)
                     : 2 * (std::size_t(std::uint8_t(data[loca + 2 * i])) << 8 | std::uint8_t(data[loca + 2 * i + 1]));
    allowed.insert(glyf + offset);
  }

  const std::vector<std::size_t> cuts = sfnt_pieces(data);
  ASSERT_GE(cuts.size(), 5u);
  EXPECT_EQ(cuts.front(), 0u);
  EXPECT_EQ(cuts.back(), data.size());
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    EXPECT_LT(cuts[i], cuts[i + 1]);
    EXPECT_LE(cuts[i + 1] - cuts[i], sfnt_piece_limit) << "piece " << i;
    EXPECT_EQ(cuts[i] % 2, 0u) << "piece " << i;
    EXPECT_TRUE(allowed.count(cuts[i])) << "piece " << i << " starts at " << cuts[i];
  }
}

// A font that fits one string stays whole.
TEST(SfntPiecesTest, ASmallFontIsOnePiece) {
  const FontChoice font = find_monospaced_font(default_font_family);
  const FontSubset subset = subset_font(font.file, font.index, {36, 37, 38});
  ASSERT_LT(subset.data.size(), sfnt_piece_limit);
  EXPECT_EQ(sfnt_pieces(subset.data), (std::vector<std::size_t>{0, subset.data.size()}));
}

}  // namespace
}  // namespace vellumix
