#pragma once

// How raster pages are made for a CUPS printer, from what it says of its
// raster formats. Pure: plain text and numbers in, the settings out.

#include <string>
#include <vector>

#include "ports/format.h"
#include "ports/raster.h"

namespace vellumix {

// What a printer says of the raster pages it takes.
struct RasterOffer {
  std::vector<int> pwg_resolutions;  // pwg-raster-document-resolution-supported, dots per inch across
  std::vector<std::string> pwg_types;  // pwg-raster-document-type-supported
  std::string pwg_sheet_back;          // pwg-raster-document-sheet-back
  std::vector<std::string> urf;        // urf-supported: "RS300-600", "W8", "SRGB24", "DM1", ...
  std::vector<int> resolutions;        // printer-resolution-supported, where it lists no other
};

// The settings for `format` (pwg or urf): 600 dpi where listed, else the
// highest up to 600, else the lowest (300 where nothing is listed, as
// every driverless printer takes); 8-bit gray unless `colour` asks and the
// printer has colour, colour where it has no gray, 1-bit black where that
// is all it takes (PWG only); two-sided as `sides` says (IPP's keyword,
// one-sided for any other), back sides turned as the printer asks
// (pwg-raster-document-sheet-back; URF's DM1 normal, DM2 flipped, DM3
// rotated, DM4 manual-tumble).
RasterSettings choose_raster(Format format, const RasterOffer& offer, bool colour,
                             const std::string& sides);

// The margins a printer can print with, in hundredths of a millimetre as
// IPP gives them (media-top-margin-supported and so on); none listed for a
// side says nothing of it.
struct PrinterMargins {
  std::vector<int> top, bottom, left, right;
};

// A note (no "vellumix: ", no line end) when the printer cannot print as
// near an edge as drawn pages may ink (`drawn_mm` from it): its least
// margin on a side is wider. "" when every side is within.
//   printer "NAME" prints no nearer than 12.5 mm to the top edge of the paper; drawn pages keep
//   10 mm, so what stands nearer may be cut
std::string margin_note(const std::string& name, const PrinterMargins& margins, double drawn_mm);

}  // namespace vellumix
