#pragma once

#include <cstdint>

namespace vellumix {

// The pixels of a raster page: 8-bit gray (PWG's sgray_8, Apple raster's
// W8), 1-bit black (black_1) or 8-bit sRGB (srgb_8, SRGB24).
enum class PixelType : std::uint8_t { gray8, black1, srgb8 };

// How the back of a sheet printed on both sides is to be turned, as the
// printer says it wants it (pwg-raster-document-sheet-back; Apple raster's
// DM1..DM4).
enum class SheetBack : std::uint8_t { normal, flipped, rotated, manual_tumble };

// Which sides of a sheet are printed (IPP's sides).
enum class Sides : std::uint8_t { one_sided, two_sided_long_edge, two_sided_short_edge };

// How drawn pages become a printer's raster pages (--format=pwg, urf):
// what the printer lists, or for a file the defaults here.
struct RasterSettings {
  int resolution = 600;  // dots per inch, across and down
  PixelType pixels = PixelType::gray8;
  Sides sides = Sides::one_sided;
  SheetBack back = SheetBack::normal;
};

}  // namespace vellumix
