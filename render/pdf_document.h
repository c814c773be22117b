#pragma once

#include <memory>

#include "listing/io.h"
#include "pages/surface.h"
#include "render/document_writer.h"

namespace vellumix {

// A PDF written as it is drawn: each sheet's content stream (its rows as
// runs of one-byte glyph codes, compressed) and page go out when the
// sheet ends; the fonts (one subset a slot of 256 glyphs, with a ToUnicode
// map), the page tree, the outline, the document information and the
// cross-reference table at finish(). See make_document.
std::unique_ptr<Surface> make_pdf_document(const FontChoice& font, ByteSink& out);

}  // namespace vellumix
