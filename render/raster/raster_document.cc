#include "render/raster/raster_document.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "render/fold_arrow.h"
#include "render/writer/font_set.h"
#include "render/raster/glyph_bitmaps.h"
#include "render/raster/raster_stream.h"

namespace vellumix {

namespace {

// The lines drawn at a time: a few MiB at 600 dpi in colour.
constexpr unsigned band_lines = 128;
static_assert(band_lines % 8 == 0, "the dither map runs on from band to band");

struct Point {
  double x, y;
};

// A glyph placed on the page: its image's top left pixel.
struct PlacedGlyph {
  int left, top;
  std::uint32_t bitmap;
  std::uint8_t ink[3];  // red, green, blue; gray pages take the first
};

// A fold mark: four strokes with round ends, in pixels.
struct PlacedMark {
  Point from[4], to[4];
  double radius;
  int left, top, right, bottom;  // the pixels it may touch
};

// A margin mark: a rectangle in pixels, edges between pixels' centres
// allowed; a pixel it partly covers is inked as much as it covers.
struct PlacedBar {
  double left, top, right, bottom;
};

// The gray margin marks are filled in, as the documents fill them.
constexpr std::uint8_t bar_gray = 102;

// The gray of a colour for a gray page, as a gray printer sees it.
std::uint8_t gray_of(const Colour& c) {
  return static_cast<std::uint8_t>((c.red * 77 + c.green * 150 + c.blue * 29 + 128) >> 8);
}

// d + (ink - d) * coverage / 255, rounded.
inline std::uint8_t blend(std::uint8_t d, std::uint8_t ink, unsigned coverage) {
  const int mixed = int(d) * 255 + (int(ink) - int(d)) * int(coverage);
  return static_cast<std::uint8_t>((mixed + 127) / 255);
}

// The coverage of a pixel centred at p by a stroke of `radius` round its
// segment a-b: 1 inside, 0 beyond half a pixel outside.
double stroke_coverage(Point p, Point a, Point b, double radius) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::clamp(radius + 0.5 - std::sqrt(ex * ex + ey * ey), 0.0, 1.0);
}

// The 8 x 8 threshold map that spreads a gray's black dots evenly on a
// page of black and white.
constexpr std::uint8_t dither[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

class RasterDocument final : public Surface {
 public:
  RasterDocument(Format format, const RasterSettings& settings, const FontChoice& font,
                 ByteSink& out)
      : settings_(settings),
        fonts_(font),
        bitmaps_(fonts_),
        stream_(format, settings, out),
        channels_(settings.pixels == PixelType::srgb8 ? 3 : 1),
        scale_(settings.resolution / 72.0) {}

  FontMetrics metrics() override { return fonts_.metrics(); }

  void begin_sheet(double width, double height) override {
    if (in_sheet_ || finished_) {
      throw std::logic_error("begin_sheet: a sheet is open or the document is finished");
    }
    ++sheets_;
    const bool turned = width > height;
    const bool back = settings_.sides != Sides::one_sided && sheets_ % 2 == 0;
    page_ = stream_.begin_page(std::min(width, height), std::max(width, height), back);
    in_sheet_ = true;
    glyphs_.clear();
    marks_.clear();
    bars_.clear();
    // A sheet lying across is turned a quarter to the left: its top runs
    // up the page's left edge.
    Orientation o;
    double tx = 0, ty = 0;
    if (turned) {
      o = Orientation{0, 1, -1, 0};
      ty = page_.height;
    }
    if (page_.mirror_across) {
      o.xx = -o.xx;
      o.xy = -o.xy;
      tx = page_.width - tx;
    }
    if (page_.mirror_down) {
      o.yx = -o.yx;
      o.yy = -o.yy;
      ty = page_.height - ty;
    }
    orientation_ = o;
    offset_ = Point{tx, ty};
    bitmaps_.set_type(x_scale_ * scale_, y_scale_ * scale_, orientation_);
  }

  void set_type(double x_scale, double y_scale) override {
    x_scale_ = x_scale;
    y_scale_ = y_scale;
    if (in_sheet_) bitmaps_.set_type(x_scale_ * scale_, y_scale_ * scale_, orientation_);
  }

  void set_style(const Style& style) override { style_ = style; }

  void draw(const Glyph* glyphs, std::size_t count, double baseline) override {
    if (!in_sheet_) throw std::logic_error("draw: no sheet is open");
    std::uint8_t ink[3] = {style_.colour.red, style_.colour.green, style_.colour.blue};
    if (channels_ == 1) ink[0] = gray_of(style_.colour);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t index = bitmaps_.bitmap(glyphs[i].code_point, style_.face);
      const GlyphBitmaps::Bitmap& bitmap = bitmaps_.at(index);
      if (bitmap.width == 0) continue;
      const Point origin = device(glyphs[i].x, baseline);
      glyphs_.push_back(PlacedGlyph{static_cast<int>(std::lround(origin.x)) + bitmap.left,
                                    static_cast<int>(std::lround(origin.y)) + bitmap.top, index,
                                    {ink[0], ink[1], ink[2]}});
    }
  }

  void fold_mark(double x, double baseline) override {
    if (!in_sheet_) throw std::logic_error("fold_mark: no sheet is open");
    if (mark_advance_ <= 0) mark_advance_ = fonts_.metrics().advance;
    const FoldArrow arrow = fold_arrow(x_scale_ * mark_advance_, y_scale_);
    auto at = [&](FoldArrow::Point p) { return device(x + p.x, baseline - p.y); };
    PlacedMark mark;
    const Point stem = at(arrow.stem), corner = at(arrow.corner), tip = at(arrow.tip);
    const Point upper = at(arrow.upper), lower = at(arrow.lower);
    mark.from[0] = stem, mark.to[0] = corner;
    mark.from[1] = corner, mark.to[1] = tip;
    mark.from[2] = upper, mark.to[2] = tip;
    mark.from[3] = tip, mark.to[3] = lower;
    mark.radius = arrow.line_width * scale_ / 2;
    double left = stem.x, right = stem.x, top = stem.y, bottom = stem.y;
    for (const Point& p : {corner, tip, upper, lower}) {
      left = std::min(left, p.x), right = std::max(right, p.x);
      top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    mark.left = static_cast<int>(std::floor(left - mark.radius - 1));
    mark.right = static_cast<int>(std::ceil(right + mark.radius + 1));
    mark.top = static_cast<int>(std::floor(top - mark.radius - 1));
    mark.bottom = static_cast<int>(std::ceil(bottom + mark.radius + 1));
    marks_.push_back(mark);
  }

  void outline(std::string_view) override {}

  // Its corners taken through the sheet's turn and mirrors, so the
  // rectangle lands where it is on a sheet lying across or a back side.
  void margin_mark(double x, double top, double width, double height) override {
    if (!in_sheet_) throw std::logic_error("margin_mark: no sheet is open");
    if (!(width > 0) || !(height > 0)) return;
    const Point a = device(x, top), b = device(x + width, top + height);
    bars_.push_back(PlacedBar{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                              std::max(a.y, b.y)});
  }

  void end_sheet() override {
    if (!in_sheet_) throw std::logic_error("end_sheet: no sheet is open");
    in_sheet_ = false;
    const std::size_t row_bytes = std::size_t(page_.width) * channels_;
    band_.resize(row_bytes * band_lines);
    out_.resize(std::size_t(page_.bytes_per_line) * band_lines);
    for (unsigned top = 0; top < page_.height; top += band_lines) {
      const unsigned lines = std::min(band_lines, page_.height - top);
      std::fill(band_.begin(), band_.begin() + row_bytes * lines, 0xff);
      for (const PlacedGlyph& glyph : glyphs_) put_glyph(glyph, int(top), int(lines));
      for (const PlacedMark& mark : marks_) put_mark(mark, int(top), int(lines));
      for (const PlacedBar& bar : bars_) put_bar(bar, int(top), int(lines));
      stream_.write_lines(packed(lines), lines);
    }
  }

  void finish() override {
    if (finished_) return;
    if (in_sheet_) end_sheet();
    finished_ = true;
    if (sheets_ > 0) stream_.finish();
  }

  MissingGlyphs missing_glyphs() const override { return fonts_.missing(); }

 private:
  // A point of the sheet (in points, y down) on the page, in pixels.
  Point device(double x, double y) const {
    const double X = x * scale_, Y = y * scale_;
    return Point{orientation_.xx * X + orientation_.xy * Y + offset_.x,
                 orientation_.yx * X + orientation_.yy * Y + offset_.y};
  }

  // The part of the glyph that falls in the band of `lines` lines from
  // page line `top`, over what is there.
  void put_glyph(const PlacedGlyph& glyph, int top, int lines) {
    const GlyphBitmaps::Bitmap& bitmap = bitmaps_.at(glyph.bitmap);
    const int first = std::max(glyph.top, top);
    const int last = std::min(glyph.top + int(bitmap.rows), top + lines);
    if (first >= last) return;
    const int left = std::max(glyph.left, 0);
    const int right = std::min(glyph.left + int(bitmap.width), int(page_.width));
    if (left >= right) return;
    const std::uint8_t* pixels = bitmaps_.pixels() + bitmap.offset;
    for (int y = first; y < last; ++y) {
      const std::uint8_t* coverage =
          pixels + std::size_t(y - glyph.top) * bitmap.width + (left - glyph.left);
      std::uint8_t* row = band_.data() + (std::size_t(y - top) * page_.width + left) * channels_;
      if (channels_ == 1) {
        for (int x = left; x < right; ++x, ++coverage, ++row) {
          if (*coverage != 0) *row = blend(*row, glyph.ink[0], *coverage);
        }
      } else {
        for (int x = left; x < right; ++x, ++coverage, row += 3) {
          if (*coverage == 0) continue;
          for (int c = 0; c < 3; ++c) row[c] = blend(row[c], glyph.ink[c], *coverage);
        }
      }
    }
  }

  // A fold mark, in black, each pixel as much inked as its nearest stroke
  // covers it.
  void put_mark(const PlacedMark& mark, int top, int lines) {
    const int first = std::max(mark.top, top), last = std::min(mark.bottom, top + lines);
    const int left = std::max(mark.left, 0), right = std::min(mark.right, int(page_.width));
    for (int y = first; y < last; ++y) {
      for (int x = left; x < right; ++x) {
        const Point p{x + 0.5, y + 0.5};
        double covered = 0;
        for (int s = 0; s < 4; ++s) {
          covered = std::max(covered, stroke_coverage(p, mark.from[s], mark.to[s], mark.radius));
        }
        if (covered <= 0) continue;
        const unsigned coverage = static_cast<unsigned>(std::lround(covered * 255));
        std::uint8_t* pixel = band_.data() + (std::size_t(y - top) * page_.width + x) * channels_;
        for (int c = 0; c < channels_; ++c) pixel[c] = blend(pixel[c], 0, coverage);
      }
    }
  }

  // A margin mark in its gray, over what is there as the documents fill
  // it after the text, each pixel inked by the part of it the rectangle
  // covers.
  void put_bar(const PlacedBar& bar, int top, int lines) {
    const int first = std::max(int(std::floor(bar.top)), top);
    const int last = std::min(int(std::ceil(bar.bottom)), top + lines);
    const int left = std::max(int(std::floor(bar.left)), 0);
    const int right = std::min(int(std::ceil(bar.right)), int(page_.width));
    auto overlap = [](double from, double to, int pixel) {
      return std::clamp(std::min(to, pixel + 1.0) - std::max(from, double(pixel)), 0.0, 1.0);
    };
    for (int y = first; y < last; ++y) {
      const double down = overlap(bar.top, bar.bottom, y);
      std::uint8_t* pixel = band_.data() + (std::size_t(y - top) * page_.width + left) * channels_;
      for (int x = left; x < right; ++x, pixel += channels_) {
        const double covered = down * overlap(bar.left, bar.right, x);
        if (covered <= 0) continue;
        const unsigned coverage = static_cast<unsigned>(std::lround(covered * 255));
        for (int c = 0; c < channels_; ++c) pixel[c] = blend(pixel[c], bar_gray, coverage);
      }
    }
  }

  // The band's lines as the page's pixels: gray and colour as they are,
  // black and white with the grays spread as dots.
  const std::uint8_t* packed(unsigned lines) {
    if (settings_.pixels != PixelType::black1) return band_.data();
    std::fill(out_.begin(), out_.begin() + std::size_t(page_.bytes_per_line) * lines, 0);
    for (unsigned y = 0; y < lines; ++y) {
      const std::uint8_t* gray = band_.data() + std::size_t(y) * page_.width;
      std::uint8_t* bits = out_.data() + std::size_t(y) * page_.bytes_per_line;
      // A band starts on a multiple of 8 lines, so the map runs on from
      // band to band.
      const std::uint8_t* thresholds = dither[y & 7];
      for (unsigned x = 0; x < page_.width; ++x) {
        if (gray[x] == 0xff) continue;
        if (gray[x] < thresholds[x & 7] * 4 + 2) bits[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
      }
    }
    return out_.data();
  }

  RasterSettings settings_;
  FontSet fonts_;
  GlyphBitmaps bitmaps_;
  RasterStream stream_;
  const int channels_;
  const double scale_;  // pixels a point

  bool in_sheet_ = false;
  bool finished_ = false;
  std::uint64_t sheets_ = 0;
  RasterStream::Page page_;
  Orientation orientation_;
  Point offset_{0, 0};
  double x_scale_ = 10, y_scale_ = 10;
  double mark_advance_ = 0;
  Style style_;
  std::vector<PlacedGlyph> glyphs_;  // the open sheet's
  std::vector<PlacedMark> marks_;
  std::vector<PlacedBar> bars_;
  std::vector<std::uint8_t> band_;  // band_lines lines of the page, channels_ bytes a pixel
  std::vector<std::uint8_t> out_;   // the band as black and white bits
};

}  // namespace

std::unique_ptr<Surface> make_raster_document(Format format, const RasterSettings& settings,
                                              const FontChoice& font, ByteSink& out) {
  return std::make_unique<RasterDocument>(format, settings, font, out);
}

}  // namespace vellumix
