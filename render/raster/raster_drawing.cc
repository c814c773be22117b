#include "render/raster/raster_drawing.h"

#include "ports/errors.h"
#include "render/document_writer.h"
#include "render/raster/raster_document.h"

namespace vellumix {

void RasterDrawing::check_font(const std::string& family, Format) { find_monospaced_font(family); }

std::unique_ptr<Surface> RasterDrawing::open_document(Format format, const std::string& family,
                                                      const RasterSettings& raster,
                                                      ByteSink& out) {
  if (format != Format::pwg && format != Format::urf) {
    throw PrinterError{"the raster drawing makes PWG and Apple raster pages only"};
  }
  return open_as_printer(
      [&] { return make_raster_document(format, raster, find_monospaced_font(family), out); });
}

}  // namespace vellumix
