#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ports/drawing.h"
#include "render/font_choice.h"

namespace vellumix {

// Drawn documents as this system makes them: PDF and PostScript written by
// this program on POSIX (raster pages are
// RasterDrawing's, render/raster/raster_drawing.h); none in the Windows build, whose check_font refuses
// (a Windows printer draws its pages itself).
class SystemDrawing : public Drawing {
 public:
  void check_font(const std::string& family, Format format) override;
  std::unique_ptr<Surface> open_document(Format format, const std::string& family,
                                         const RasterSettings& raster, ByteSink& out) override;

 private:
  // The family check_font found last and its faces, which the document
  // opened after the check takes rather than looking again.
  std::optional<std::pair<std::string, FontChoice>> checked_;
};

}  // namespace vellumix
