#include "render/raster/glyph_bitmaps.h"

#include FT_OUTLINE_H

#include <cmath>
#include <cstdlib>

namespace vellumix {

namespace {

// The slant and the stroke of a made oblique and a made bold, as the PDF
// and PostScript documents draw them: tan 12 degrees, 0.04 em.
constexpr double oblique_slant = 0.2126;
constexpr double bold_stroke = 0.04;

FT_Fixed fixed(double value) { return static_cast<FT_Fixed>(std::lround(value * 65536)); }

}  // namespace

void GlyphBitmaps::set_type(double x_ppem, double y_ppem, const Orientation& orientation) {
  if (type_ != nullptr && type_->x_ppem == x_ppem && type_->y_ppem == y_ppem &&
      type_->orientation == orientation) {
    return;
  }
  for (const std::unique_ptr<Type>& type : types_) {
    if (type->x_ppem == x_ppem && type->y_ppem == y_ppem && type->orientation == orientation) {
      type_ = type.get();
      return;
    }
  }
  types_.push_back(std::make_unique<Type>());
  type_ = types_.back().get();
  type_->x_ppem = x_ppem;
  type_->y_ppem = y_ppem;
  type_->orientation = orientation;
}

std::uint32_t GlyphBitmaps::bitmap(char32_t code_point, Face face) {
  const std::size_t f = static_cast<std::size_t>(face);
  if (code_point < 0x10000) {
    std::vector<std::unique_ptr<std::uint32_t[]>>& known = type_->known[f];
    if (known.empty()) known.resize(256);
    std::unique_ptr<std::uint32_t[]>& block = known[code_point >> 8];
    if (!block) block.reset(new std::uint32_t[256]());
    std::uint32_t& index = block[code_point & 0xff];
    if (index == 0) index = make(code_point, face) + 1;
    return index - 1;
  }
  auto found = type_->astral[f].find(code_point);
  if (found != type_->astral[f].end()) return found->second;
  const std::uint32_t index = make(code_point, face);
  type_->astral[f].emplace(code_point, index);
  return index;
}

// The outline at the type, slanted and thickened where the face is made,
// then turned as the page lies; an empty image for a glyph that has no
// outline (or that FreeType cannot load).
std::uint32_t GlyphBitmaps::make(char32_t code_point, Face face) {
  const std::uint32_t index = static_cast<std::uint32_t>(bitmaps_.size());
  bitmaps_.push_back(Bitmap{});
  const GlyphRef ref = fonts_.lookup(code_point, face);
  FT_Face ft = fonts_.face(ref.font);
  if (ft == nullptr) return index;
  const FontSet::Synthetic made =
      face == Face::regular ? FontSet::Synthetic{} : fonts_.synthetic(ref.font, face);
  const auto x_size = static_cast<FT_F26Dot6>(std::lround(type_->x_ppem * 64));
  const auto y_size = static_cast<FT_F26Dot6>(std::lround(type_->y_ppem * 64));
  if (FT_Set_Char_Size(ft, x_size, y_size, 72, 72) != 0 ||
      FT_Load_Glyph(ft, ref.glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    return index;
  }
  FT_Outline* outline = &ft->glyph->outline;
  if (made.oblique) {
    FT_Matrix slant{fixed(1), fixed(oblique_slant), 0, fixed(1)};
    FT_Outline_Transform(outline, &slant);
  }
  if (made.bold) {
    FT_Outline_Embolden(outline, static_cast<FT_Pos>(std::lround(bold_stroke * type_->y_ppem * 64)));
  }
  // FreeType's y runs up, the page's down: the page's turn seen from
  // below.
  const Orientation& o = type_->orientation;
  FT_Matrix turn{fixed(o.xx), fixed(-o.xy), fixed(-o.yx), fixed(o.yy)};
  FT_Outline_Transform(outline, &turn);
  if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return index;
  const FT_Bitmap& image = ft->glyph->bitmap;
  if (image.pixel_mode != FT_PIXEL_MODE_GRAY || image.width == 0 || image.rows == 0) return index;
  Bitmap& bitmap = bitmaps_.back();
  bitmap.left = ft->glyph->bitmap_left;
  bitmap.top = -ft->glyph->bitmap_top;
  bitmap.width = image.width;
  bitmap.rows = image.rows;
  bitmap.offset = pixels_.size();
  pixels_.resize(pixels_.size() + std::size_t(image.width) * image.rows);
  for (unsigned row = 0; row < image.rows; ++row) {
    const unsigned char* from = image.pitch >= 0
                                    ? image.buffer + std::size_t(row) * image.pitch
                                    : image.buffer + std::size_t(image.rows - 1 - row) * -image.pitch;
    std::copy(from, from + image.width, pixels_.begin() + bitmap.offset + std::size_t(row) * image.width);
  }
  return index;
}

}  // namespace vellumix
