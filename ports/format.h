#pragma once

namespace vellumix {

// What the listing becomes: the raw listing's printer bytes, pages drawn
// into a PDF or PostScript document, or pages drawn as the raster images a
// driverless printer takes (PWG Raster, Apple raster).
enum class Format { raw, pdf, ps, pwg, urf };

// The format's name as --format takes it: "raw", "pdf", "ps", "pwg", "urf".
inline const char* format_name(Format format) {
  switch (format) {
    case Format::raw: return "raw";
    case Format::pdf: return "pdf";
    case Format::ps: return "ps";
    case Format::pwg: return "pwg";
    case Format::urf: return "urf";
  }
  return "";
}

}  // namespace vellumix
