#include "render/documents.h"

#include <stdexcept>

#include "render/cairo_document.h"
#include "run/refusal.h"

namespace vellumix {

namespace {

// The detail of a PrinterError from a one-line message "vellumix: ...".
PrinterError document_error(const std::string& message) {
  const std::string prefix = "vellumix: ";
  return PrinterError{message.compare(0, prefix.size(), prefix) == 0
                          ? message.substr(prefix.size())
                          : message};
}

}  // namespace

void SystemDrawing::check_font(const std::string& family) {
  std::string error;
  if (!find_monospaced_font(family, error)) throw RunRefusal{status_missed, error};
}

// The font was checked before anything was written; should it have gone
// or broken since, the run ends as with a printer that fails.
std::unique_ptr<Surface> SystemDrawing::open_document(Format format, const std::string& family,
                                                      ByteSink& out) {
  std::string error;
  std::optional<FontChoice> font = find_monospaced_font(family, error);
  if (!font) throw document_error(error);
  try {
    return make_cairo_document(format == Format::ps ? DocumentFormat::ps : DocumentFormat::pdf,
                               *font, out);
  } catch (const std::runtime_error& failure) {
    throw document_error(failure.what());
  }
}

}  // namespace vellumix
