// The raster surface on its own: the pixel types and the back sides a
// printer may ask for, read back with the tests' strict reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_tools.h"
#include "render/document_writer.h"
#include "render/raster/raster_document.h"
#include "tests/support/raster_reader.h"

namespace vellumix::testing {
namespace {

// Two A5 sheets with the same rows, made as `settings` says.
RasterStream two_sheets(Format format, const RasterSettings& settings) {
  StringSink sink;
  auto surface = make_raster_document(format, settings, find_monospaced_font(default_font_family),
                                      sink);
  const std::u32string text = U"Raster page: black on white, 0123456789";
  std::vector<Glyph> glyphs;
  for (std::size_t i = 0; i < text.size(); ++i) glyphs.push_back(Glyph{text[i], 40 + 7.2 * i});
  for (int sheet = 0; sheet < 2; ++sheet) {
    surface->begin_sheet(419.53, 595.28);
    surface->set_type(12, 12);
    for (int row = 0; row < 20; ++row) surface->draw(glyphs.data(), glyphs.size(), 60 + 14 * row);
    surface->set_style(Style{Face::bold, Colour{}});
    surface->draw(glyphs.data(), glyphs.size(), 400);
    surface->fold_mark(330, 420);
    surface->set_style(Style{});
    surface->end_sheet();
  }
  surface->finish();
  return read_raster(sink.bytes);
}

GrayImage turned_half(const GrayImage& image) {
  GrayImage turned = image;
  std::reverse(turned.pixels.begin(), turned.pixels.end());
  return turned;
}

GrayImage mirrored_down(const GrayImage& image) {
  GrayImage mirrored = image;
  for (unsigned y = 0; y < image.height; ++y) {
    std::copy(image.pixels.begin() + std::size_t(image.height - 1 - y) * image.width,
              image.pixels.begin() + std::size_t(image.height - y) * image.width,
              mirrored.pixels.begin() + std::size_t(y) * image.width);
  }
  return mirrored;
}

::testing::AssertionResult SameInk(const GrayImage& a, const GrayImage& b) {
  const InkDifference d = compare_ink(a, b);
  if (d.inked_a > 500 && d.only_a <= d.inked_b / 50 && d.only_b <= d.inked_a / 50) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "inked " << d.inked_a << " and " << d.inked_b
                                       << ", only in the first " << d.only_a
                                       << ", only in the second " << d.only_b;
}

TEST(RasterSurface, EachPixelTypeAsItsHeaderSays) {
  struct Case {
    PixelType pixels;
    unsigned bits, colour_space;
  } cases[] = {{PixelType::gray8, 8, 18}, {PixelType::black1, 1, 3}, {PixelType::srgb8, 24, 19}};
  GrayImage gray;
  for (const Case& c : cases) {
    RasterSettings settings;
    settings.resolution = 300;
    settings.pixels = c.pixels;
    const RasterStream stream = two_sheets(Format::pwg, settings);
    ASSERT_EQ(stream.pages.size(), 2u);
    const RasterPage& page = stream.pages[0];
    EXPECT_EQ(page.bits_per_pixel, c.bits);
    EXPECT_EQ(page.colour_space, c.colour_space);
    EXPECT_EQ(page.x_dpi, 300u);
    EXPECT_EQ(page.width, 1748u);  // A5 at 300 dpi
    EXPECT_EQ(page.media, "iso_a5_148x210mm");
    if (c.pixels == PixelType::gray8) gray = gray_of(page);
    EXPECT_TRUE(SameInk(gray_of(page), gray)) << c.bits << " bits";
  }
}

// The back of a sheet printed on both sides: rotated turns it half round,
// flipped on the long edge mirrors it top to bottom, as the header says;
// normal leaves it.
TEST(RasterSurface, TheBackSideTurnedAsThePrinterAsks) {
  struct Case {
    SheetBack back;
    Sides sides;
    GrayImage (*turn)(const GrayImage&);
    int cross_feed, feed;
  } cases[] = {
      {SheetBack::normal, Sides::two_sided_long_edge, nullptr, 1, 1},
      {SheetBack::rotated, Sides::two_sided_long_edge, turned_half, -1, -1},
      {SheetBack::flipped, Sides::two_sided_long_edge, mirrored_down, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.back));
    RasterSettings settings;
    settings.resolution = 150;
    settings.sides = c.sides;
    settings.back = c.back;
    const RasterStream stream = two_sheets(Format::pwg, settings);
    ASSERT_EQ(stream.pages.size(), 2u);
    EXPECT_EQ(stream.pages[0].duplex, 1u);
    EXPECT_EQ(stream.pages[0].cross_feed, 1);
    EXPECT_EQ(stream.pages[0].feed, 1);
    EXPECT_EQ(stream.pages[1].cross_feed, c.cross_feed);
    EXPECT_EQ(stream.pages[1].feed, c.feed);
    const GrayImage front = gray_of(stream.pages[0]);
    const GrayImage back = gray_of(stream.pages[1]);
    EXPECT_TRUE(SameInk(c.turn ? c.turn(front) : front, back));
    if (c.turn) {
      EXPECT_FALSE(SameInk(front, back));
    }
  }
}

}  // namespace
}  // namespace vellumix::testing
