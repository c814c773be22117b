#pragma once

#include <memory>

#include "ports/io.h"
#include "ports/surface.h"
#include "render/document_writer.h"

namespace vellumix {

// A PDF written as it is drawn: the sheets' content streams (their rows
// as runs of one-byte glyph codes) are compressed sixteen at a time on a
// thread of their own while the next ones are drawn, and go out with their
// pages (in object streams of 128) as they are done; the fonts (one subset
// a slot of 256 glyphs, with a ToUnicode map), the page tree, the outline,
// the document information and the cross-reference stream at finish().
// See make_document.
std::unique_ptr<Surface> make_pdf_document(const FontChoice& font, ByteSink& out);

}  // namespace vellumix
