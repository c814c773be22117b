#pragma once

// A small reader of PWG Raster and Apple raster streams for the tests: the
// headers' facts and every page's pixels, decoded from the line-repeat and
// PackBits-style runs both formats use. Strict: a stream that breaks the
// format (a bad sync word, a header or a line cut short, a run past the end
// of a line, lines past the page's height) is not read.

#include <cstdint>
#include <string>
#include <vector>

namespace vellumix::testing {

struct RasterPage {
  unsigned width = 0, height = 0;   // pixels
  unsigned x_dpi = 0, y_dpi = 0;
  unsigned bits_per_pixel = 0;      // 1, 8 or 24
  unsigned colour_space = 0;        // PWG: 3 black, 18 sGray, 19 sRGB; URF: 0 W, 1 sRGB
  unsigned duplex = 0, tumble = 0;  // PWG: Duplex and Tumble; URF: its duplex byte
  int cross_feed = 1, feed = 1;     // PWG's CrossFeedTransform and FeedTransform
  unsigned total_pages = 0;         // PWG's TotalPageCount (0: not known)
  double page_width = 0, page_height = 0;  // PWG's PageSize, in points
  std::string media;                // PWG's cupsPageSizeName
  std::string media_type;           // PWG's MediaType
  // height rows of bytes_per_line bytes, as the format has them: 1-bit
  // black where set, 8-bit gray (255 white), or red, green, blue.
  unsigned bytes_per_line = 0;
  std::vector<std::uint8_t> pixels;

  // The pixel's lightness, 0 (black) to 255 (white), whatever the type.
  std::uint8_t gray(unsigned x, unsigned y) const;
};

struct RasterStream {
  bool apple = false;       // URF ("UNIRAST"), else PWG ("RaS2")
  unsigned page_count = 0;  // URF's file header (0: not known)
  std::vector<RasterPage> pages;
};

// Throws std::runtime_error saying what is wrong and where.
RasterStream read_raster(const std::string& bytes);

// A picture to hold raster pages against: 8-bit gray, 255 white.
struct GrayImage {
  unsigned width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(unsigned x, unsigned y) const { return pixels[std::size_t(y) * width + x]; }
};
GrayImage gray_of(const RasterPage& page);
// A binary PGM (P5) as pdftoppm -gray writes it; throws on anything else.
GrayImage read_gray_pgm(const std::string& bytes);
// The image turned a quarter to the right (clockwise).
GrayImage turned_right(const GrayImage& image);

// How far two pictures of a page differ: the inked pixels (darker than
// mid-gray) of each, and those inked in one with no inked pixel within
// `reach` pixels in the other. Pictures of different sizes are compared
// over the part they share.
struct InkDifference {
  std::size_t inked_a = 0, inked_b = 0;
  std::size_t only_a = 0, only_b = 0;
};
InkDifference compare_ink(const GrayImage& a, const GrayImage& b, int reach = 1);

}  // namespace vellumix::testing
