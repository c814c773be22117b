#pragma once

#include <memory>

#include "ports/drawing.h"

namespace vellumix {

// The program's Drawing: SystemDrawing (render/documents.h) as this system
// gives it. On POSIX a stand-in that loads vellumix-documents.so, and with
// it the drawing libraries, at the first check_font or open_document, so a
// raw run never loads them. A module that cannot be loaded makes
// check_font refuse the run (status 2, before anything is written:
// "cannot load vellumix-documents.so: REASON") and
// open_document throw PrinterError with the same words. The Windows build
// gives SystemDrawing itself.
std::unique_ptr<Drawing> make_system_drawing();

}  // namespace vellumix
