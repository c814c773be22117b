#pragma once

namespace vellumix {

// What the listing becomes: today's printer bytes, or pages drawn into a
// PDF or PostScript document.
enum class Format { raw, pdf, ps };

// The format's name as --format takes it: "raw", "pdf", "ps".
inline const char* format_name(Format format) {
  switch (format) {
    case Format::raw: return "raw";
    case Format::pdf: return "pdf";
    case Format::ps: return "ps";
  }
  return "";
}

}  // namespace vellumix
