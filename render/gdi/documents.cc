#include "render/documents.h"

#include "ports/errors.h"

namespace vellumix {

void SystemDrawing::check_font(const std::string&) {
  throw RunRefusal{status_cannot_draw,
                   "the Windows build makes no PDF or PostScript files; print drawn "
                   "pages to printer:NAME, or use --format=raw"};
}

std::unique_ptr<Surface> SystemDrawing::open_document(Format, const std::string&,
                                                      const RasterSettings&, ByteSink&) {
  return nullptr;
}

}  // namespace vellumix
