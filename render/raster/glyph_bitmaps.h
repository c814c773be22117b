#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ports/surface.h"
#include "render/writer/font_set.h"

namespace vellumix {

// How a sheet lies on a raster page: device pixel (px, py), y down, is
// (xx X + xy Y, yx X + yy Y) plus an offset, for (X, Y) the sheet's point
// in pixels from its top left corner, y down. Each entry is -1, 0 or 1: a
// turn by a quarter and mirror images only.
struct Orientation {
  int xx = 1, xy = 0, yx = 0, yy = 1;
  bool operator==(const Orientation& o) const {
    return xx == o.xx && xy == o.xy && yx == o.yx && yy == o.yy;
  }
};

// The glyphs of a raster page as 8-bit coverage images, made by FreeType
// from the fonts' outlines (bold and oblique made where a face lacks them,
// as the documents make them) at the type and orientation set, each made
// once and then kept: a page draws the same few glyphs many times.
class GlyphBitmaps {
 public:
  // A glyph's image: `rows` rows of `width` bytes at `offset` in pixels();
  // its top left pixel is `left` across and `top` down from the glyph's
  // origin on the baseline (either may be negative).
  struct Bitmap {
    int left = 0, top = 0;
    unsigned width = 0, rows = 0;
    std::size_t offset = 0;
  };

  explicit GlyphBitmaps(FontSet& fonts) : fonts_(fonts) {}

  // The type the glyphs that follow are drawn in: pixels per em across and
  // down (as the glyph stands), lying as `orientation` turns it.
  void set_type(double x_ppem, double y_ppem, const Orientation& orientation);
  // The image of code_point in `face` at the type set: an index for at().
  std::uint32_t bitmap(char32_t code_point, Face face);

  const Bitmap& at(std::uint32_t index) const { return bitmaps_[index]; }
  const std::uint8_t* pixels() const { return pixels_.data(); }

 private:
  struct Type {
    double x_ppem, y_ppem;
    Orientation orientation;
    // Each face's images by code point: index + 1, 0 when not made yet;
    // the BMP in blocks of 256 made when first used, the rest in a map.
    std::array<std::vector<std::unique_ptr<std::uint32_t[]>>, 4> known;
    std::array<std::unordered_map<char32_t, std::uint32_t>, 4> astral;
  };

  std::uint32_t make(char32_t code_point, Face face);

  FontSet& fonts_;
  std::vector<std::unique_ptr<Type>> types_;
  Type* type_ = nullptr;
  std::vector<Bitmap> bitmaps_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace vellumix
