// vellumix-documents.so: drawn PDF and PostScript documents, with the
// drawing libraries they link, and the .editorconfig reading of drawn
// pages with libeditorconfig.

#include "modules/posix/editorconfig_files.h"
#include "modules/posix/entries.h"
#include "render/documents.h"

namespace {

std::unique_ptr<vellumix::Drawing> make_drawing() {
  return std::make_unique<vellumix::SystemDrawing>();
}

std::unique_ptr<vellumix::EditorConfig> make_editorconfig() {
  return std::make_unique<vellumix::EditorConfigFiles>();
}

constexpr vellumix::DocumentsModule documents{VELLUMIX_VERSION, make_drawing, make_editorconfig};

}  // namespace

const vellumix::DocumentsModule* vellumix_documents_module_v3() { return &documents; }
