#include "platform/documents.h"

namespace vellumix {

bool check_document_font(const std::string&, std::string& error) {
  error =
      "vellumix: PDF and PostScript output are not available in the Windows build; "
      "use --format=raw";
  return false;
}

std::unique_ptr<Surface> open_document(Format, const std::string&, ByteSink&) {
  return nullptr;
}

}  // namespace vellumix
