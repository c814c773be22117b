#include "render/writer/glyf_subset.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/document_writer.h"

namespace vellumix {
namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A glyph as FreeType reads it, unscaled and unhinted: its points, their
// tags, its contours' ends and its advance.
struct Outline {
  std::vector<long> points;
  std::vector<char> tags;
  std::vector<short> ends;
  long advance = 0;
  bool operator==(const Outline& o) const {
    return points == o.points && tags == o.tags && ends == o.ends && advance == o.advance;
  }
};

class Face {
 public:
  explicit Face(const std::string& bytes) : bytes_(bytes) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    EXPECT_EQ(FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                                 FT_Long(bytes_.size()), 0, &face_),
              0);
  }
  ~Face() {
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  bool loaded() const { return face_ != nullptr; }
  long glyphs() const { return face_->num_glyphs; }
  Outline outline(unsigned glyph) {
    Outline o;
    EXPECT_EQ(FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const FT_Outline& outline = face_->glyph->outline;
    for (int i = 0; i < outline.n_points; ++i) {
      o.points.push_back(outline.points[i].x);
      o.points.push_back(outline.points[i].y);
      o.tags.push_back(char(outline.tags[i] & 1));
    }
    o.ends.assign(outline.contours, outline.contours + outline.n_contours);
    o.advance = face_->glyph->metrics.horiAdvance;
    return o;
  }

 private:
  std::string bytes_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Glyphs of the default font, simple and composite (accented letters made
// of their letter and accent), each read back from the subset as it is in
// the font, at the id the subset gives it; glyph 0 first and the
// components of the composites kept, every glyph once.
TEST(GlyfSubsetTest, KeepsEachGlyphAsTheFontDrawsIt) {
  const FontChoice font = find_monospaced_font(default_font_family);
  const std::string bytes = read_all(font.file);
  Face whole(bytes);
  ASSERT_TRUE(whole.loaded());
  FT_Face face = nullptr;
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               FT_Long(bytes.size()), font.index, &face),
            0);
  std::vector<std::uint32_t> asked;
  for (const char32_t c : {U'a', U'\u00e9', U'W', U'{', U'\u00c5', U'\u0151', U'\u2500', U'a'}) {
    asked.push_back(FT_Get_Char_Index(face, c));
    ASSERT_NE(asked.back(), 0u);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const std::optional<FontSubset> subset = subset_glyf_font(bytes, font.index, asked);
  ASSERT_TRUE(subset);
  ASSERT_EQ(subset->new_glyph.size(), asked.size());
  Face part(subset->data);
  ASSERT_TRUE(part.loaded());
  // More than the distinct glyphs asked and glyph 0: the accents' parts.
  EXPECT_GT(part.glyphs(), 8);
  EXPECT_LT(part.glyphs(), 20);
  EXPECT_EQ(part.outline(0), whole.outline(0));
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_NE(subset->new_glyph[i], 0u);
    EXPECT_EQ(part.outline(subset->new_glyph[i]), whole.outline(asked[i])) << "glyph " << asked[i];
  }
  EXPECT_EQ(subset->new_glyph[0], subset->new_glyph[7]);
}

// A font of another kind (CFF outlines), and a font cut short anywhere,
// are left to the caller: nothing, and never a read past the bytes.
TEST(GlyfSubsetTest, LeavesOtherAndBrokenFontsAlone) {
  const std::string cff = read_all("/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf");
  if (!cff.empty()) {
    EXPECT_FALSE(subset_glyf_font(cff, 0, {1, 2, 3}));
  }
  const FontChoice font = find_monospaced_font(default_font_family);
  const std::string bytes = read_all(font.file);
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_FALSE(subset_glyf_font(bytes, font.index + 1, {1}));
  for (std::size_t cut : {std::size_t(0), std::size_t(11), std::size_t(200), bytes.size() / 3}) {
    EXPECT_FALSE(subset_glyf_font(std::string_view(bytes).substr(0, cut), font.index, {36, 37}))
        << "cut at " << cut;
  }
  EXPECT_FALSE(subset_glyf_font(bytes, font.index, {0xfffe}));
}

}  // namespace
}  // namespace vellumix
