// vellumix-documents.so: drawn PDF and PostScript documents, with the
// drawing libraries they link.

#include "modules/posix/entries.h"
#include "render/documents.h"

namespace {

std::unique_ptr<vellumix::Drawing> make_drawing() {
  return std::make_unique<vellumix::SystemDrawing>();
}

constexpr vellumix::DocumentsModule documents{VELLUMIX_VERSION, make_drawing};

}  // namespace

const vellumix::DocumentsModule* vellumix_documents_module_v1() { return &documents; }
