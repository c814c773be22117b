#include "render/documents.h"

#include "ports/errors.h"

namespace vellumix {

// Every drawn format to a file comes here: PDF, PostScript and the raster
// pages alike are this program's own writers, which the Windows build
// leaves out. A spooler printer refuses the formats it does not take
// before this is asked.
void SystemDrawing::check_font(const std::string&, Format) {
  throw RunRefusal{status_cannot_draw,
                   "the Windows build makes no PDF, PostScript or raster files; print drawn "
                   "pages to printer:NAME, or use --format=raw"};
}

std::unique_ptr<Surface> SystemDrawing::open_document(Format, const std::string&,
                                                      const RasterSettings&, ByteSink&) {
  return nullptr;
}

}  // namespace vellumix
