#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ports/drawing.h"
#include "ports/errors.h"
#include "ports/io.h"
#include "ports/surface.h"
#include "render/font_choice.h"

namespace vellumix {

// Drawn pages as a PDF or PostScript document written by this program, in
// a monospaced font found through fontconfig and read with FreeType, the
// glyphs a document uses embedded as subsets made by HarfBuzz (POSIX
// systems only).

enum class DocumentFormat { pdf, ps };

inline constexpr std::string_view default_font_family = default_font;

// The faces of the monospaced family named (compared case-blind).
// Touches nothing but fontconfig, the font file and the font memory
// (writer/font_memory.h: fontconfig's answers kept from an earlier run,
// used while nothing fontconfig reads has changed), so it can run before
// any output is opened. Throws RunRefusal (status 2) whose line says why
// there is none in the program's words, e.g.
//   vellumix: no monospaced font "Nope" found (installed monospaced fonts: FreeMono, ...)
//   vellumix: the font "DejaVu Sans" is not monospaced (installed monospaced fonts: ...)
FontChoice find_monospaced_font(std::string_view family);

// Returns when a document of `format` can embed the font's outlines: a PDF
// takes TrueType and CFF outlines, a PostScript document (its fonts are
// Type 42) TrueType only. Else throws RunRefusal (status 2), e.g.
//   vellumix: the font "Nimbus Mono PS" has CFF outlines, which a PostScript document cannot embed (...)
// A font found for a character the chosen one lacks is left out instead
// when its outlines are not embeddable.
void check_font_format(DocumentFormat format, const FontChoice& font);

// A document drawn on out, which must outlive it. Nothing is written to out
// before the first sheet begins, so a document with no sheet writes
// nothing. A PDF sends its sheets a few at a time as they end (see
// writer/pdf_document.h); a PostScript document, whose fonts must come
// before its pages, holds its pages until finish() (a megabyte in memory,
// the rest in a temporary file). finish() sends the rest (fonts, outline,
// metadata: the outline titles joined as the title) and flushes out.
// Memory stays flat however long the document: only offsets and the
// glyphs used are kept. Errors from out.write() come out of end_sheet() or finish()
// unchanged; once one has, every later call throws it again.
//
// Every code point is drawn: from the chosen font, else from an installed
// font that has it (monospaced ones first), else as U+FFFD. C0 controls and
// DEL are drawn as their Control Pictures (U+2400..U+2421).
//
// Throws std::runtime_error (one line, in the program's words) when the
// font cannot be loaded.
std::unique_ptr<Surface> make_document(DocumentFormat format, const FontChoice& font, ByteSink& out);

// A document opened once the run has begun, by `open` (a call that finds
// the font and makes the document). The font was checked before anything
// was written; should it have gone or broken since, the run ends as with a
// printer that fails: a refusal or a writer's failure comes out as a
// PrinterError with its line. Running out of memory passes as it is.
template <typename Open>
std::unique_ptr<Surface> open_as_printer(Open open) {
  try {
    return open();
  } catch (const RunRefusal& refusal) {
    throw PrinterError{refusal.line()};
  } catch (const std::runtime_error& failure) {
    if (is_out_of_memory(failure)) throw;
    throw PrinterError{failure.what()};
  }
}

}  // namespace vellumix
