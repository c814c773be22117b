#include "tests/support/raster_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace vellumix::testing {

namespace {

std::uint32_t be32(const std::string& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

std::string c_string(const std::string& b, std::size_t at, std::size_t size) {
  std::string text = b.substr(at, size);
  return text.substr(0, text.find('\0'));
}

[[noreturn]] void broken(const std::string& what, std::size_t at) {
  throw std::runtime_error("raster stream: " + what + " at byte " + std::to_string(at));
}

// The page's lines from `at`: a line-repeat byte, then runs until the line
// is whole: n < 128 repeats the next pixel n + 1 times, n > 128 copies the
// next 257 - n pixels, 128 fills the rest of the line with white.
void read_lines(const std::string& b, std::size_t& at, RasterPage& page, std::uint8_t white) {
  const unsigned pixel_bytes = std::max(1u, page.bits_per_pixel / 8);
  page.pixels.resize(std::size_t(page.bytes_per_line) * page.height);
  std::vector<std::uint8_t> line(page.bytes_per_line);
  for (unsigned y = 0; y < page.height;) {
    if (at >= b.size()) broken("the page ends after line " + std::to_string(y), at);
    const unsigned repeat = std::uint8_t(b[at++]) + 1u;
    if (y + repeat > page.height) broken("lines past the page's height", at - 1);
    std::size_t filled = 0;
    while (filled < line.size()) {
      if (at >= b.size()) broken("a line cut short", at);
      const unsigned code = std::uint8_t(b[at++]);
      if (code == 128) {
        std::fill(line.begin() + filled, line.end(), white);
        filled = line.size();
      } else if (code < 128) {
        const std::size_t count = (code + 1u) * std::size_t(pixel_bytes);
        if (filled + count > line.size()) broken("a run past the end of the line", at - 1);
        if (at + pixel_bytes > b.size()) broken("a run cut short", at);
        for (unsigned i = 0; i <= code; ++i) {
          std::memcpy(line.data() + filled + std::size_t(i) * pixel_bytes, b.data() + at, pixel_bytes);
        }
        at += pixel_bytes;
        filled += count;
      } else {
        const std::size_t count = (257u - code) * std::size_t(pixel_bytes);
        if (filled + count > line.size()) broken("a copy past the end of the line", at - 1);
        if (at + count > b.size()) broken("a copy cut short", at);
        std::memcpy(line.data() + filled, b.data() + at, count);
        at += count;
        filled += count;
      }
    }
    for (unsigned r = 0; r < repeat; ++r, ++y) {
      std::copy(line.begin(), line.end(), page.pixels.begin() + std::size_t(y) * page.bytes_per_line);
    }
  }
}

}  // namespace

std::uint8_t RasterPage::gray(unsigned x, unsigned y) const {
  const std::uint8_t* row = pixels.data() + std::size_t(y) * bytes_per_line;
  switch (bits_per_pixel) {
    case 1: return (row[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
    case 24: {
      const std::uint8_t* p = row + std::size_t(x) * 3;
      return std::uint8_t((p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8);
    }
    default: return row[x];
  }
}

RasterStream read_raster(const std::string& b) {
  RasterStream stream;
  std::size_t at = 0;
  if (b.compare(0, 4, "RaS2") == 0) {
    at = 4;
    while (at < b.size()) {
      if (at + 1796 > b.size()) broken("a page header cut short", at);
      RasterPage page;
      const std::size_t h = at;
      page.media_type = c_string(b, h + 128, 64);
      page.duplex = be32(b, h + 272);
      page.x_dpi = be32(b, h + 276);
      page.y_dpi = be32(b, h + 280);
      page.page_width = be32(b, h + 352);
      page.page_height = be32(b, h + 356);
      page.tumble = be32(b, h + 368);
      page.width = be32(b, h + 372);
      page.height = be32(b, h + 376);
      const unsigned bits_per_colour = be32(b, h + 384);
      page.bits_per_pixel = be32(b, h + 388);
      page.bytes_per_line = be32(b, h + 392);
      const unsigned order = be32(b, h + 396);
      page.colour_space = be32(b, h + 400);
      page.total_pages = be32(b, h + 452);
      page.cross_feed = static_cast<int>(be32(b, h + 456));
      page.feed = static_cast<int>(be32(b, h + 460));
      page.media = c_string(b, h + 1732, 64);
      if (order != 0) broken("a colour order other than chunky", h + 396);
      const bool known = (page.colour_space == 3 && page.bits_per_pixel == 1) ||
                         (page.colour_space == 18 && page.bits_per_pixel == 8) ||
                         (page.colour_space == 19 && page.bits_per_pixel == 24);
      if (!known || bits_per_colour * (page.bits_per_pixel == 24 ? 3 : 1) != page.bits_per_pixel) {
        broken("a pixel type other than black_1, sgray_8, srgb_8", h + 384);
      }
      if (page.width == 0 || page.height == 0 ||
          page.bytes_per_line != (page.width * page.bits_per_pixel + 7) / 8) {
        broken("a page size that does not add up", h + 372);
      }
      at += 1796;
      read_lines(b, at, page, page.colour_space == 3 ? 0x00 : 0xff);
      stream.pages.push_back(std::move(page));
    }
    return stream;
  }
  if (b.compare(0, 8, std::string("UNIRAST\0", 8)) == 0) {
    stream.apple = true;
    if (b.size() < 12) broken("the file header cut short", 8);
    stream.page_count = be32(b, 8);
    at = 12;
    while (at < b.size()) {
      if (at + 32 > b.size()) broken("a page header cut short", at);
      RasterPage page;
      page.bits_per_pixel = std::uint8_t(b[at]);
      page.colour_space = std::uint8_t(b[at + 1]);
      page.duplex = std::uint8_t(b[at + 2]);
      page.width = be32(b, at + 12);
      page.height = be32(b, at + 16);
      page.x_dpi = page.y_dpi = be32(b, at + 20);
      if (!((page.bits_per_pixel == 8 && page.colour_space == 0) ||
            (page.bits_per_pixel == 24 && page.colour_space == 1))) {
        broken("a pixel type other than W8, SRGB24", at);
      }
      if (page.width == 0 || page.height == 0) broken("an empty page", at + 12);
      page.bytes_per_line = page.width * page.bits_per_pixel / 8;
      at += 32;
      read_lines(b, at, page, 0xff);
      stream.pages.push_back(std::move(page));
    }
    return stream;
  }
  broken("neither \"RaS2\" nor \"UNIRAST\" at the start", 0);
}

GrayImage gray_of(const RasterPage& page) {
  GrayImage image;
  image.width = page.width;
  image.height = page.height;
  image.pixels.resize(std::size_t(page.width) * page.height);
  for (unsigned y = 0; y < page.height; ++y) {
    for (unsigned x = 0; x < page.width; ++x) image.pixels[std::size_t(y) * page.width + x] = page.gray(x, y);
  }
  return image;
}

GrayImage read_gray_pgm(const std::string& bytes) {
  GrayImage image;
  std::size_t at = 0;
  auto word = [&]() {
    while (at < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else {
        ++at;
      }
    }
    const std::size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  if (word() != "P5") throw std::runtime_error("not a binary PGM");
  image.width = static_cast<unsigned>(std::stoul(word()));
  image.height = static_cast<unsigned>(std::stoul(word()));
  if (word() != "255") throw std::runtime_error("not an 8-bit PGM");
  ++at;
  const std::size_t size = std::size_t(image.width) * image.height;
  if (bytes.size() < at + size) throw std::runtime_error("a PGM cut short");
  image.pixels.assign(bytes.begin() + at, bytes.begin() + at + size);
  return image;
}

GrayImage turned_right(const GrayImage& image) {
  GrayImage turned;
  turned.width = image.height;
  turned.height = image.width;
  turned.pixels.resize(image.pixels.size());
  for (unsigned y = 0; y < image.height; ++y) {
    for (unsigned x = 0; x < image.width; ++x) {
      // (x, y) goes to (height - 1 - y, x).
      turned.pixels[std::size_t(x) * turned.width + (image.height - 1 - y)] = image.at(x, y);
    }
  }
  return turned;
}

InkDifference compare_ink(const GrayImage& a, const GrayImage& b, int reach) {
  const unsigned width = std::min(a.width, b.width), height = std::min(a.height, b.height);
  auto inked = [](const GrayImage& i, int x, int y) { return i.at(unsigned(x), unsigned(y)) < 128; };
  auto near = [&](const GrayImage& i, int x, int y) {
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < int(width) && ny < int(height) && inked(i, nx, ny)) return true;
      }
    }
    return false;
  };
  InkDifference d;
  for (int y = 0; y < int(height); ++y) {
    for (int x = 0; x < int(width); ++x) {
      const bool ia = inked(a, x, y), ib = inked(b, x, y);
      d.inked_a += ia;
      d.inked_b += ib;
      if (ia && !ib && !near(b, x, y)) ++d.only_a;
      if (ib && !ia && !near(a, x, y)) ++d.only_b;
    }
  }
  return d;
}

}  // namespace vellumix::testing
