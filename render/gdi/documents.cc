#include "render/documents.h"

namespace vellumix {

bool check_document_font(const std::string&, std::string& error) {
  error =
      "vellumix: the Windows build makes no PDF or PostScript files; print drawn pages "
      "to printer:NAME, or use --format=raw";
  return false;
}

std::unique_ptr<Surface> open_document(Format, const std::string&, ByteSink&) {
  return nullptr;
}

}  // namespace vellumix
