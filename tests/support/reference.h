#pragma once

// The listing as it should reach the printer, written out longhand from the
// page format the program documents and never from the program's own code,
// so that the tests hold the program against an independent reading of it.
// Plain C++ with nothing of the program: the unit tests, the end-to-end
// suites (the Windows one too) and the fuzz targets all use this one.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumix::reference {

// When a file was printed, as every header of it shows it. The defaults
// are the stamps the unit tests and the fuzz targets print with.
struct Stamps {
  std::string date = "12/22/26";  // "MM/DD/YY"
  std::string time = "09:05:07";  // "HH:MM:SS"
};

struct Layout {
  int page_width = 80;
  bool number_lines = true;
};

constexpr std::size_t piece_limit = 499;
constexpr std::size_t lines_per_page = 50;

// The pieces a file's bytes print as, read byte by byte the way text-mode
// reading delivers them: the text ends at the first Ctrl-Z (byte 26) and CR
// LF reads as LF. Then LF or a lone CR ends a line, so CR CR LF is one line
// end and CR CR two. A line longer than 499 bytes comes in pieces of 499,
// and a line end right after a full piece belongs to it. Every other byte,
// NUL included, stays in its piece.
//
//   "a\r\r\nb"  -> "a", "b"         "a\r\r\r\nb"  -> "a", "", "b"
std::vector<std::string> pieces(std::string_view bytes);

// A piece as it is printed: NULs dropped, and each tab turned into blanks
// by its column (the bytes printed before it): with r = column mod
// tab_width, r == tab_width - 1 takes tab_width + 1 blanks, any other r
// tab_width - r.
std::string expanded(std::string_view piece, int tab_width);

// The six rows at the top of a page, each ending in CR LF:
//   Printout of "TITLE" / Printed on DATE at TIME / "Page: NNN" ending in
//   column page_width / the digit ruler / the dash ruler / an empty row.
std::string header(const std::string& title, unsigned long page, int page_width,
                   const Stamps& stamps = {});

// The pages of printed lines (tabs already expanded): 50 lines a page, each
// page opened by its header and closed by a form feed, each line numbered
// "0001: ", "0002: ", ... when the layout says so, and ending in CR LF.
std::vector<std::string> pages_of_lines(const std::string& title,
                                        const std::vector<std::string>& lines,
                                        const Layout& layout = {}, const Stamps& stamps = {});

// The same pages as one text: the whole listing of a file.
std::string listing(const std::string& title, const std::vector<std::string>& lines,
                    const Layout& layout = {}, const Stamps& stamps = {});

// One file of a run, as the listing should show it.
struct PrintedFile {
  std::string title;
  int tab_width = 8;
  std::string bytes;  // the file's content
};

std::vector<std::string> pages_of_file(const PrintedFile& file, const Layout& layout,
                                       const Stamps& stamps);

// The whole printer output of a run; a file that prints no line adds
// nothing. The stamps of each file are asked for with the offset at which
// its first header starts, so that a test can read them from the real
// output at that place.
using StampSource = std::function<Stamps(std::size_t header_offset, const std::string& title)>;
std::string run_listing(const std::vector<PrintedFile>& files, const Layout& layout,
                        const StampSource& stamps_for);

// The first `count` pages, one after the other.
std::string joined(const std::vector<std::string>& pages, std::size_t count);

}  // namespace vellumix::reference
