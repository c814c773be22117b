#include "printers/cups/raster_choice.h"

#include <gtest/gtest.h>

namespace vellumix {
namespace {

TEST(RasterChoice, ByWhatThePrinterLists) {
  struct Case {
    const char* what;
    Format format;
    RasterOffer offer;
    bool colour;
    const char* sides;
    int resolution;
    PixelType pixels;
    Sides chosen_sides;
    SheetBack back;
  } cases[] = {
      {"600 dpi where listed, gray by default", Format::pwg,
       {{300, 600, 1200}, {"black_1", "sgray_8", "srgb_8"}, "normal", {}, {}}, false, "",
       600, PixelType::gray8, Sides::one_sided, SheetBack::normal},
      {"colour where asked and listed", Format::pwg,
       {{300, 600}, {"sgray_8", "srgb_8"}, "", {}, {}}, true, "one-sided", 600,
       PixelType::srgb8, Sides::one_sided, SheetBack::normal},
      {"gray where colour is asked of a gray printer", Format::pwg,
       {{600}, {"black_1", "sgray_8"}, "", {}, {}}, true, "", 600, PixelType::gray8,
       Sides::one_sided, SheetBack::normal},
      {"the highest up to 600", Format::pwg, {{150, 300, 1200}, {"sgray_8"}, "", {}, {}},
       false, "", 300, PixelType::gray8, Sides::one_sided, SheetBack::normal},
      {"the lowest when all are above 600", Format::pwg, {{2400, 1200}, {"sgray_8"}, "", {}, {}},
       false, "", 1200, PixelType::gray8, Sides::one_sided, SheetBack::normal},
      {"1-bit black where that is all", Format::pwg, {{600}, {"black_1"}, "", {}, {}}, false,
       "", 600, PixelType::black1, Sides::one_sided, SheetBack::normal},
      {"colour where that is all", Format::pwg, {{600}, {"srgb_8"}, "", {}, {}}, false, "",
       600, PixelType::srgb8, Sides::one_sided, SheetBack::normal},
      {"both sides, the back as the printer turns it", Format::pwg,
       {{600}, {"sgray_8"}, "rotated", {}, {}}, false, "two-sided-long-edge", 600,
       PixelType::gray8, Sides::two_sided_long_edge, SheetBack::rotated},
      {"short edge, flipped", Format::pwg, {{600}, {"sgray_8"}, "flipped", {}, {}}, false,
       "two-sided-short-edge", 600, PixelType::gray8, Sides::two_sided_short_edge,
       SheetBack::flipped},
      {"nothing listed: 300 dpi gray, as every driverless printer takes", Format::pwg, {},
       false, "", 300, PixelType::gray8, Sides::one_sided, SheetBack::normal},
      {"the printer's resolutions where the raster ones are missing", Format::pwg,
       {{}, {"sgray_8"}, "", {}, {600}}, false, "", 600, PixelType::gray8, Sides::one_sided,
       SheetBack::normal},
      {"URF: RS300-600, W8", Format::urf,
       {{}, {}, "", {"V1.4", "CP1", "RS300-600", "W8", "SRGB24", "DM1"}, {}}, false, "", 600,
       PixelType::gray8, Sides::one_sided, SheetBack::normal},
      {"URF: colour asked, RS300 only", Format::urf,
       {{}, {}, "", {"RS300", "W8", "SRGB24", "DM3"}, {}}, true, "two-sided-long-edge", 300,
       PixelType::srgb8, Sides::two_sided_long_edge, SheetBack::rotated},
      {"URF: SRGB24 alone, DM2 flipped", Format::urf, {{}, {}, "", {"RS600", "SRGB24", "DM2"}, {}},
       false, "two-sided-short-edge", 600, PixelType::srgb8, Sides::two_sided_short_edge,
       SheetBack::flipped},
      {"URF: DM4 manual tumble", Format::urf, {{}, {}, "", {"RS300-600-1200", "W8", "DM4"}, {}},
       false, "two-sided-long-edge", 600, PixelType::gray8, Sides::two_sided_long_edge,
       SheetBack::manual_tumble},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RasterSettings s = choose_raster(c.format, c.offer, c.colour, c.sides);
    EXPECT_EQ(s.resolution, c.resolution);
    EXPECT_EQ(s.pixels, c.pixels);
    EXPECT_EQ(s.sides, c.chosen_sides);
    EXPECT_EQ(s.back, c.back);
  }
}

// Drawn pages keep 10 mm from every edge: a printer that cannot print that
// near is a note naming its widest side.
TEST(RasterChoice, APrinterWhoseMarginsAreWiderIsNoted) {
  struct Case {
    const char* what;
    PrinterMargins margins;
    const char* note;
  } cases[] = {
      {"nothing listed", {}, ""},
      {"the usual quarter inch", {{635}, {635}, {635}, {635}}, ""},
      {"borderless too: the least counts", {{0, 1250}, {0, 300}, {0}, {0}}, ""},
      {"exactly 10 mm", {{1000}, {1000}, {1000}, {1000}}, ""},
      {"a wide bottom", {{500}, {1250, 1500}, {500}, {500}},
       "printer \"printer:office\" prints no nearer than 12.5 mm to the bottom edge of the "
       "paper; drawn pages keep 10 mm, so what stands nearer may be cut"},
      {"the widest of two", {{1100}, {500}, {1700}, {500}},
       "printer \"printer:office\" prints no nearer than 17 mm to the left edge of the paper; "
       "drawn pages keep 10 mm, so what stands nearer may be cut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(margin_note("printer:office", c.margins, 10), c.note);
  }
}

}  // namespace
}  // namespace vellumix
