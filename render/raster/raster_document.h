#pragma once

#include <memory>

#include "ports/format.h"
#include "ports/io.h"
#include "ports/raster.h"
#include "ports/surface.h"
#include "render/document_writer.h"

namespace vellumix {

// Drawn pages as a printer's raster pages, PWG Raster (format pwg) or Apple
// raster (urf), on out, which must outlive it: each sheet one page at the
// resolution and in the pixels `settings` gives, on paper of its size (a
// sheet lying across is turned a quarter to the left onto paper standing
// upright), the back of each second sheet turned as the printer wants it
// where both sides are printed. Glyphs are FreeType's images of the same
// fonts the documents embed (every code point drawn, as make_document
// says), fold marks drawn strokes.
//
// A sheet is kept as the small records of what it draws until it ends;
// then it is drawn a band of lines at a time and each band sent on through
// libcups's raster API, so memory stays at one band and one sheet's
// records however many sheets there are. Nothing is written before the
// first sheet begins. Errors from out come out of begin_sheet(),
// end_sheet() or finish() unchanged; once one has, every later call throws
// it again. Throws std::runtime_error when the font cannot be loaded.
std::unique_ptr<Surface> make_raster_document(Format format, const RasterSettings& settings,
                                              const FontChoice& font, ByteSink& out);

}  // namespace vellumix
