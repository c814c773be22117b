#include "render/documents.h"

#include <utility>

#include "render/document_writer.h"
#include "render/writer/pdf_document.h"
#include "render/writer/ps_document.h"
#include "ports/errors.h"

namespace vellumix {

std::unique_ptr<Surface> make_document(DocumentFormat format, const FontChoice& font, ByteSink& out) {
  return format == DocumentFormat::ps ? make_ps_document(font, out) : make_pdf_document(font, out);
}

void SystemDrawing::check_font(const std::string& family, Format format) {
  checked_.reset();
  FontChoice choice = find_monospaced_font(family);
  if (format == Format::ps) check_font_format(DocumentFormat::ps, choice);
  checked_.emplace(family, std::move(choice));
}

std::unique_ptr<Surface> SystemDrawing::open_document(Format format, const std::string& family,
                                                      const RasterSettings&,
                                                      ByteSink& out) {
  // Raster pages are RasterDrawing's (render/raster), which only raster
  // runs load.
  if (format == Format::pwg || format == Format::urf) {
    throw PrinterError{"the document drawing makes PDF and PostScript documents only"};
  }
  return open_as_printer([&] {
    const DocumentFormat document = format == Format::ps ? DocumentFormat::ps : DocumentFormat::pdf;
    if (checked_ && checked_->first == family) return make_document(document, checked_->second, out);
    return make_document(document, find_monospaced_font(family), out);
  });
}

}  // namespace vellumix
