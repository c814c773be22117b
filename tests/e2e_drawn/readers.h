#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"

namespace drawn {

// The command-line readers the drawn documents are checked with:
// poppler-utils, qpdf, ghostscript, MuPDF's mutool and fontconfig's
// fc-list.

// The program's path on PATH, or "" when it is not installed.
std::string tool_path(const std::string& name);

// Which of `tools` are missing, each with the Debian package that has it;
// "" when all are there.
std::string missing_tools(std::initializer_list<const char*> tools);

#define SKIP_WITHOUT(...)                                                   \
  do {                                                                      \
    const std::string missing_readers = ::drawn::missing_tools({__VA_ARGS__}); \
    if (!missing_readers.empty()) GTEST_SKIP() << missing_readers;          \
  } while (0)

// Runs a reader on its own; a start failure or a non-zero status fails the
// test (the output is returned anyway).
e2e::Outcome read_with(const std::string& tool, const std::vector<std::string>& args);
std::string output_of(const std::string& tool, const std::vector<std::string>& args);

// pdftotext -bbox: the words of every page with their boxes, in points
// from the top left corner.
struct Word {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string text;  // UTF-8
};
struct BoxPage {
  double width = 0, height = 0;
  std::vector<Word> words;
};
std::vector<BoxPage> bbox_pages(const std::string& pdf);

// pdfinfo: "Title" -> value and so on.
std::map<std::string, std::string> pdf_info(const std::string& pdf);
int page_count(const std::string& pdf);
struct Size {
  double width = 0, height = 0;
};
std::vector<Size> page_sizes(const std::string& pdf);  // pdfinfo -f 1 -l N

// pdffonts.
struct FontRow {
  std::string name, type;
  bool embedded = false, subset = false, unicode = false;
};
std::vector<FontRow> pdf_fonts(const std::string& pdf);

// The top-level outline entries (qpdf --json): title and page (from 1).
struct OutlineEntry {
  std::string title;
  int page = 0;
};
std::vector<OutlineEntry> outline(const std::string& pdf);

// The same as MuPDF reads them: the outline (mutool show outline) and each
// page's media box (mutool pages).
std::vector<OutlineEntry> mutool_outline(const std::string& pdf);
std::vector<Size> mutool_page_sizes(const std::string& pdf);

// Whether any installed font has the character (fc-list :charset=).
bool font_has(char32_t c);
// Whether the installed family (as fontconfig names it) has it.
bool family_has(const std::string& family, char32_t c);

// The text each reader copies out of a document, pages one after another
// (UTF-8, one line of text a line):
// pdftotext with `mode` ("-layout", "-raw"; "" for its default).
std::string poppler_text(const std::string& pdf, const std::string& mode);
// mutool draw -F txt.
std::string mutool_text(const std::string& pdf);
// gs -sDEVICE=txtwrite, for a PDF or a PostScript document.
std::string ghostscript_text(const std::string& document);

// What a reader says about a document besides reading it: "" when it reads
// it without a word. Ghostscript renders every page (nullpage device) and
// writes its warnings to standard output, its errors to standard error;
// MuPDF and poppler complain on standard error. mutool's note that it was
// built without colour management is about mutool, not the document, and
// is left out.
std::string ghostscript_complaints(const std::string& document);
std::string mutool_complaints(const std::string& pdf);
std::string poppler_complaints(const std::string& pdf);

// The DSC comments of a PostScript document in their order: "%%Pages: 2"
// as {"Pages", "2"}, "%%EndComments" as {"EndComments", ""}.
struct DscComment {
  std::string key, value;
};
std::vector<DscComment> dsc_comments(const std::string& postscript);

}  // namespace drawn
