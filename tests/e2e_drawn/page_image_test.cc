// A drawn sheet looks as it did when fixtures/page.pgm.gz was made from it
// (last when the grid made room inside the margins for the marks beside
// it): a small listing
// rendered by poppler at 50 dpi in gray, compared pixel by pixel with a
// tolerance for antialiasing. The header's stamp row, which holds the time
// of the run, is blanked on both.
//
// To make the reference again, run the test with VELLUMIX_SAVE_PAGE_IMAGE
// set to a file name: it writes the blanked image there (binary PGM) and
// skips; then `gzip -9n` it into fixtures/page.pgm.gz.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

constexpr int dpi = 50;

// A listing that shows most of what a sheet draws: the header and its
// rulers, numbered rows with tabs, box drawing, accents, a fallback glyph,
// control pictures, a row folded with its mark.
const char* const page_text =
    "/* Box drawing, accents and control pictures */\n"
    "#include <stdio.h>\n"
    "\n"
    "int main(void) {\n"
    "\tprintf(\"\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90\xe2\x95\x97 caf\xc3\xa9 \xce\xb1\xce\xb2\\n\");\n"
    "\tint escape = '\x1b';\t/* ESC */\n"
    "\tchar form = '\x0c', rune = '\xe1\x9a\xa0';\n"
    "\treturn 0; /* a comment long enough to be folded at the end of the row, "
    "going on after the mark */\n"
    "}\n";

struct Image {
  int width = 0, height = 0;
  std::string pixels;  // one byte a pixel, rows top to bottom
  int at(int x, int y) const { return static_cast<unsigned char>(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]); }
};

// A binary PGM ("P5", width, height, 255); an empty image when it is not.
Image parse_pgm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int max = 0;
  Image image;
  in >> magic >> image.width >> image.height >> max;
  in.get();
  const std::size_t start = std::size_t(in.tellg());
  if (!in || magic != "P5" || max != 255 || image.width <= 0 || image.height <= 0 ||
      bytes.size() - start != std::size_t(image.width) * std::size_t(image.height)) {
    return Image{};
  }
  image.pixels = bytes.substr(start);
  return image;
}

std::string pgm(const Image& image) {
  return "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n" +
         image.pixels;
}

// How far two images of one size are apart: the mean difference of their
// pixels, and the largest mean difference over any square of `window`
// pixels (a glyph that changed or moved shows there even when the page's
// mean is small).
struct Difference {
  double mean = 0;
  double worst_window = 0;
  int worst_x = 0, worst_y = 0;
};

Difference difference(const Image& a, const Image& b, int window) {
  Difference d;
  std::vector<long> sums((std::size_t(a.width) + 1) * (std::size_t(a.height) + 1), 0);
  const std::size_t stride = std::size_t(a.width) + 1;
  long total = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const long diff = std::abs(a.at(x, y) - b.at(x, y));
      total += diff;
      sums[std::size_t(y + 1) * stride + std::size_t(x + 1)] =
          diff + sums[std::size_t(y) * stride + std::size_t(x + 1)] +
          sums[std::size_t(y + 1) * stride + std::size_t(x)] -
          sums[std::size_t(y) * stride + std::size_t(x)];
    }
  }
  d.mean = double(total) / (double(a.width) * double(a.height));
  for (int y = 0; y + window <= a.height; ++y) {
    for (int x = 0; x + window <= a.width; ++x) {
      const std::size_t y0 = std::size_t(y), y1 = std::size_t(y + window);
      const std::size_t x0 = std::size_t(x), x1 = std::size_t(x + window);
      const long sum = sums[y1 * stride + x1] - sums[y0 * stride + x1] - sums[y1 * stride + x0] +
                       sums[y0 * stride + x0];
      const double mean = double(sum) / double(window * window);
      if (mean > d.worst_window) d.worst_window = mean, d.worst_x = x, d.worst_y = y;
    }
  }
  return d;
}

class PageImageTest : public DrawnTest {
 protected:
  // The first sheet of `text` printed as PAGE.C, rendered, the stamp row
  // blanked; in plain type, as the reference page was drawn.
  Image rendered(const std::string& text) {
    write_file("PAGE.C", text);
    print_ok({"--highlight=none", "--printer=page.pdf", "PAGE.C"});
    const std::string pdf = path("page.pdf");
    read_with("pdftoppm", {"-r", std::to_string(dpi), "-gray", "-singlefile", "-f", "1", "-l", "1",
                           pdf, path("page")});
    Image image = parse_pgm(e2e::read_file(path("page.pgm")));
    if (image.width == 0) {
      ADD_FAILURE() << "pdftoppm wrote no image";
      return image;
    }
    const std::vector<BoxPage> pages = bbox_pages(pdf);
    const Word* stamp = nullptr;
    if (!pages.empty()) {
      for (const Word& word : pages[0].words) {
        if (word.text == "Printed") stamp = &word;
      }
    }
    if (!stamp) {
      ADD_FAILURE() << "no stamp row on the sheet";
      return image;
    }
    const int top = std::max(0, int(std::floor(stamp->y0 * dpi / 72)) - 1);
    const int bottom = std::min(image.height, int(std::ceil(stamp->y1 * dpi / 72)) + 1);
    for (int y = top; y < bottom; ++y) {
      image.pixels.replace(std::size_t(y) * std::size_t(image.width), std::size_t(image.width),
                           std::size_t(image.width), char(255));
    }
    return image;
  }

  Image reference() {
    const std::string file = std::string(DRAWN_FIXTURES) + "/page.pgm.gz";
    Image image = parse_pgm(read_with("gzip", {"-dc", file}).out);
    if (image.width == 0) ADD_FAILURE() << file << " is no gray image";
    return image;
  }
};

// At 50 dpi a cell is about 4 pixels wide and a row 7 high, so a glyph
// placed a hundredth of a point elsewhere, or drawn from the same outline
// by another writer, already changes its few pixels by tens of levels, as
// much as a letter changed for another does. The comparison is of windows
// of 8 pixels, two cells of a row: writers of one sheet differ by about
// 14 levels in the worst of them; a row moved by one cell, box drawing
// drawn as ASCII or a row left out by 40 to 70.
constexpr int window = 8;
constexpr double most_in_a_window = 30;
constexpr double most_on_the_sheet = 0.5;

TEST_F(PageImageTest, TheSheetLooksAsItDid) {
  SKIP_WITHOUT("pdftoppm", "pdftotext", "gzip");
  const Image drawn = rendered(page_text);
  ASSERT_GT(drawn.width, 0);
  if (const char* save = std::getenv("VELLUMIX_SAVE_PAGE_IMAGE")) {
    std::ofstream(save, std::ios::binary) << pgm(drawn);
    GTEST_SKIP() << "the sheet's image is written to " << save;
  }
  const Image expected = reference();
  ASSERT_EQ(drawn.width, expected.width);
  ASSERT_EQ(drawn.height, expected.height);
  const Difference d = difference(drawn, expected, window);
  EXPECT_LT(d.mean, most_on_the_sheet) << "the worst window " << d.worst_window;
  EXPECT_LT(d.worst_window, most_in_a_window) << "around pixel " << d.worst_x << ", " << d.worst_y
                                  << " (at " << dpi << " dpi)";
}

// The tolerance lets no fault a reader would see through: a row moved,
// characters drawn as others, a row missing.
TEST_F(PageImageTest, AChangedSheetIsSeen) {
  SKIP_WITHOUT("pdftoppm", "pdftotext", "gzip");
  const Image expected = reference();
  ASSERT_GT(expected.width, 0);
  struct Change {
    const char* what;
    const char* from;
    const char* to;
  } changes[] = {
      {"a row one cell to the right", "int main", " int main"},
      {"box drawing as ASCII", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90\xe2\x95\x97", "+--+"},
      {"a row left out", "#include <stdio.h>\n", ""},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    std::string text = page_text;
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    const Image drawn = rendered(text);
    ASSERT_EQ(drawn.width, expected.width);
    ASSERT_EQ(drawn.height, expected.height);
    const Difference d = difference(drawn, expected, window);
    EXPECT_GE(d.worst_window, most_in_a_window) << "mean " << d.mean;
  }
}

}  // namespace
}  // namespace drawn
