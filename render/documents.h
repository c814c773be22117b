#pragma once

#include <memory>
#include <string>

#include "run/system.h"

namespace vellumix {

// Drawn documents as this system makes them: PDF and PostScript through
// cairo on POSIX; none in the Windows build, where check_document_font
// says so.
bool check_document_font(const std::string& family, std::string& error);
std::unique_ptr<Surface> open_document(Format format, const std::string& family, ByteSink& out);

}  // namespace vellumix
