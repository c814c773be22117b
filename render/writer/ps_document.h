#pragma once

#include <memory>

#include "ports/io.h"
#include "ports/surface.h"
#include "render/document_writer.h"

namespace vellumix {

// A PostScript 3 document with DSC comments (%%Pages, %%BoundingBox,
// %%DocumentMedia, one %%Page and %%PageMedia a sheet), its fonts Type 42
// subsets defined in the setup, each page making the fonts it uses from
// them once (F0, F1... by the page's matrices) and selecting them by name.
// The pages' code is held as the sheets end, a megabyte at most in memory
// and the rest in a temporary file made when first needed; finish() writes
// the prolog and fonts, then the pages, then the trailer. See
// make_document.
std::unique_ptr<Surface> make_ps_document(const FontChoice& font, ByteSink& out);

}  // namespace vellumix
