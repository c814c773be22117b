#pragma once

#include <memory>

#include "ports/editorconfig.h"

namespace vellumix {

// The program's EditorConfig, for drawn pages. On POSIX a stand-in that
// asks the documents module (vellumix-documents.so, with libeditorconfig)
// at the first file, so a raw run, which never asks, loads neither; a
// module that cannot be loaded sets no width (the drawing then refuses the
// run in its own words). The Windows build has no libeditorconfig and
// gives none.
std::unique_ptr<EditorConfig> make_system_editorconfig();

}  // namespace vellumix
