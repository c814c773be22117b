#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ports/errors.h"
#include "ports/format.h"
#include "ports/io.h"
#include "ports/raster.h"
#include "ports/surface.h"

namespace vellumix {

// The monospaced family drawn pages use when no --font is given.
inline constexpr std::string_view default_font = "DejaVu Sans Mono";

// Drawn pages as documents: PDF or PostScript made by this program, or a
// printer's raster pages (PWG Raster, Apple raster).
class Drawing {
 public:
  virtual ~Drawing() = default;
  // Returns when pages of `format` can be drawn in the monospaced font
  // family; throws RunRefusal (status 2) whose line says why not: no such
  // font, one the format cannot embed, or no documents on this system.
  virtual void check_font(const std::string& family, Format format) = 0;
  // A surface that draws a document of `format` onto out, writing nothing
  // until its first sheet; raster pages as `raster` says (other formats
  // leave it aside). Throws PrinterError when it cannot.
  virtual std::unique_ptr<Surface> open_document(Format format, const std::string& family,
                                                 const RasterSettings& raster,
                                                 ByteSink& out) = 0;
};

}  // namespace vellumix
