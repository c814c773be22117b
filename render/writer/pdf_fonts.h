#pragma once

#include <cstdint>
#include <vector>

#include "render/writer/document_glyphs.h"
#include "render/writer/pdf_file.h"

namespace vellumix {

// Each slot of the document's glyph codes (see glyph_codes.h) as a font of
// the PDF: a composite font with one-byte codes (a CMap of its own), its
// glyphs a subset (TrueType or CFF outlines) with the codes' widths, and a
// ToUnicode map so text copies as the file's characters. Returns each slot's font object,
// in slot order; none when no glyph was drawn. Throws std::runtime_error
// when a font cannot be subset.
std::vector<std::uint32_t> write_pdf_fonts(PdfFile& file, DocumentGlyphs& glyphs);

}  // namespace vellumix
