// vellumix-documents.so: drawn PDF and PostScript documents, with the
// drawing libraries they link, and the .editorconfig reading of drawn
// pages with libeditorconfig.

#include "modules/posix/editorconfig_tab_width.h"
#include "modules/posix/entries.h"
#include "render/documents.h"

namespace {

std::unique_ptr<vellumix::Drawing> make_drawing() {
  return std::make_unique<vellumix::SystemDrawing>();
}

constexpr vellumix::DocumentsModule documents{VELLUMIX_VERSION, make_drawing,
                                              vellumix::editorconfig_tab_width};

}  // namespace

const vellumix::DocumentsModule* vellumix_documents_module_v2() { return &documents; }
