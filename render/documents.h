#pragma once

#include <memory>
#include <string>

#include "ports/drawing.h"

namespace vellumix {

// Drawn documents as this system makes them: PDF and PostScript written by
// this program on POSIX (raster pages are
// RasterDrawing's, render/raster/raster_drawing.h); none in the Windows build, whose check_font refuses
// (a Windows printer draws its pages itself).
class SystemDrawing : public Drawing {
 public:
  void check_font(const std::string& family) override;
  std::unique_ptr<Surface> open_document(Format format, const std::string& family,
                                         const RasterSettings& raster, ByteSink& out) override;
};

}  // namespace vellumix
