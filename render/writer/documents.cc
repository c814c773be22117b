#include "render/documents.h"

#include <stdexcept>

#include "render/document_writer.h"
#include "render/writer/pdf_document.h"
#include "render/writer/ps_document.h"
#include "ports/errors.h"

namespace vellumix {

std::unique_ptr<Surface> make_document(DocumentFormat format, const FontChoice& font, ByteSink& out) {
  return format == DocumentFormat::ps ? make_ps_document(font, out) : make_pdf_document(font, out);
}

void SystemDrawing::check_font(const std::string& family) { find_monospaced_font(family); }

// The font was checked before anything was written; should it have gone
// or broken since, the run ends as with a printer that fails.
std::unique_ptr<Surface> SystemDrawing::open_document(Format format, const std::string& family,
                                                      const RasterSettings&,
                                                      ByteSink& out) {
  try {
    // Raster pages are RasterDrawing's (render/raster), which only raster
    // runs load.
    if (format == Format::pwg || format == Format::urf) {
      throw PrinterError{"the document drawing makes PDF and PostScript documents only"};
    }
    return make_document(format == Format::ps ? DocumentFormat::ps : DocumentFormat::pdf,
                         find_monospaced_font(family), out);
  } catch (const RunRefusal& refusal) {
    throw PrinterError{refusal.line()};
  } catch (const std::runtime_error& failure) {
    if (is_out_of_memory(failure)) throw;
    throw PrinterError{failure.what()};
  }
}

}  // namespace vellumix
