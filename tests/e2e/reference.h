#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// A listing as it should reach the printer, built here on its own from the
// documented page format, never from the program's code.

struct Layout {
  int page_width = 80;
  bool number_lines = true;
};

struct Stamps {
  std::string date;  // "MM/DD/YY"
  std::string time;  // "HH:MM:SS"
};

// The lines a source prints, tabs not yet expanded: a line ends at LF, CR LF
// or a lone CR; byte 26 ends the file; a line longer than 499 bytes prints in
// pieces of 499 (a line end right after a full piece belongs to it); NUL
// bytes are dropped after that split.
std::vector<std::string> source_lines(std::string_view bytes);

// One line with its tabs turned into blanks: r = column mod width; r ==
// width - 1 gives width + 1 blanks, anything else width - r.
std::string expand_tabs(std::string_view line, int tab_width);

// The six-line block at the top of each page.
std::string page_header(const std::string& title, const Stamps& stamps, unsigned long page,
                        int page_width);

// The pages of one file whose printed lines (tabs already expanded) are
// `lines`: 50 lines a page, each page closed by its form feed.
std::vector<std::string> pages_of_lines(const std::string& title,
                                        const std::vector<std::string>& lines, const Layout& layout,
                                        const Stamps& stamps);

// One file of a run, as the listing should show it.
struct PrintedFile {
  std::string title;
  int tab_width = 8;
  std::string bytes;  // the file's content
};

std::vector<std::string> pages_of_file(const PrintedFile& file, const Layout& layout,
                                       const Stamps& stamps);

// The whole printer output of a run. The stamps of each file are asked
// for with the offset at which its first header starts, so that a test can
// read them from the real output at that place.
using StampSource = std::function<Stamps(std::size_t header_offset, const std::string& title)>;
std::string run_listing(const std::vector<PrintedFile>& files, const Layout& layout,
                        const StampSource& stamps_for);

std::string joined(const std::vector<std::string>& pages, std::size_t count);

}  // namespace e2e
