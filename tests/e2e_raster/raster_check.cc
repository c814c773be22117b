// raster_check FILE [PAGE PGM]: reads the PWG Raster or Apple raster stream
// FILE with the tests' strict reader and prints what its headers say, one
// line for the stream and one a page:
//   pwg 3 pages
//   page 1: 5100x6600 600x600 dpi, 8 bits, colour space 18, duplex 0, tumble 0, transform 1 1
// With PAGE and PGM (a gray rendering of the PDF of the same run, as
// pdftoppm -gray makes it) it also holds page PAGE against it: "ink: same"
// when they agree within a few percent of the inked pixels, else what
// differs. Status 0 when the stream reads (and the pages agree), 1 if not.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/raster_reader.h"

namespace {

std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vellumix::testing;
  if (argc != 2 && argc != 4) {
    std::cerr << "usage: raster_check FILE [PAGE PGM]\n";
    return 2;
  }
  try {
    const RasterStream stream = read_raster(slurp(argv[1]));
    std::cout << (stream.apple ? "urf " : "pwg ") << stream.pages.size() << " pages\n";
    for (std::size_t i = 0; i < stream.pages.size(); ++i) {
      const RasterPage& p = stream.pages[i];
      std::cout << "page " << i + 1 << ": " << p.width << "x" << p.height << " " << p.x_dpi << "x"
                << p.y_dpi << " dpi, " << p.bits_per_pixel << " bits, colour space "
                << p.colour_space << ", duplex " << p.duplex << ", tumble " << p.tumble
                << ", transform " << p.cross_feed << " " << p.feed << "\n";
    }
    if (argc == 4) {
      const std::size_t page = std::strtoul(argv[2], nullptr, 10);
      if (page == 0 || page > stream.pages.size()) throw std::runtime_error("no such page");
      const GrayImage raster = gray_of(stream.pages[page - 1]);
      const GrayImage pdf = read_gray_pgm(slurp(argv[3]));
      const InkDifference d = compare_ink(raster, pdf);
      const double limit = 0.03 * double(d.inked_b);
      const bool same = d.inked_b > 1000 && d.only_a <= limit && d.only_b <= limit &&
                        std::abs(int(raster.width) - int(pdf.width)) <= 2 &&
                        std::abs(int(raster.height) - int(pdf.height)) <= 2;
      if (!same) {
        std::cout << "ink: differs: raster " << raster.width << "x" << raster.height << " inked "
                  << d.inked_a << ", PDF " << pdf.width << "x" << pdf.height << " inked "
                  << d.inked_b << "; only in the raster " << d.only_a << ", only in the PDF "
                  << d.only_b << "\n";
        return 1;
      }
      std::cout << "ink: same\n";
    }
    return 0;
  } catch (const std::exception& e) {
    std::cout << "unreadable: " << e.what() << "\n";
    return 1;
  }
}
