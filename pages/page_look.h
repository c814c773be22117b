#pragma once

namespace vellumix {

namespace syntax {
struct Language;
}

// How a file's syntax is shown: not at all, in the language its name or
// first line says (automatic), or in the one given.
struct Highlight {
  enum class Mode { none, automatic, language };
  Mode mode = Mode::none;
  const syntax::Language* language = nullptr;  // with Mode::language
};

// How drawn pages look beyond their rows, for every file of a run. Plain
// pages, one a sheet, without a footer, unless told.
struct PageLook {
  Highlight highlight;
  bool colour = false;       // syntax in dark colours instead of grays
  int pages_per_sheet = 1;   // 1, or 2 side by side (or one over the other)
  bool file_break = false;   // with 2: every file starts a sheet
  bool footer = false;       // the line under each page's grid
  bool symbols = false;      // the outline lists each file's definitions
  // With changes known (--changes-only=N, N >= 0): only the hunks, with N
  // lines of context.
  long changes_only = -1;
};

}  // namespace vellumix
