#pragma once

#include <memory>
#include <string>

#include "ports/drawing.h"

namespace vellumix {

// Drawn pages as a printer's raster pages (make_raster_document), for the
// formats pwg and urf; a document of any other format is refused with a
// PrinterError. Font faults come out as PrinterError, as from SystemDrawing.
class RasterDrawing : public Drawing {
 public:
  void check_font(const std::string& family, Format format) override;
  std::unique_ptr<Surface> open_document(Format format, const std::string& family,
                                         const RasterSettings& raster, ByteSink& out) override;
};

}  // namespace vellumix
