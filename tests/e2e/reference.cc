/*
 * Rebuilds in memory the bytes a run should send to the printer. Each file in turn is split into
 * lines, has its tabs widened and is cut into pages under headers, which are added to the listing.
 * The split comes before the tabs, so a tab counts as one byte towards the length limit. Line and
 * page numbers start again with each file; only the listing's length so far carries over, as the
 * offset for the next file's stamps.
 */
#include "reference.h"

#include <algorithm>
#include <cstdio>

namespace e2e {
namespace {

constexpr std::size_t kPiece = 499;
constexpr std::size_t kLinesPerPage = 50;

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string without_nuls(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

std::string numbered(unsigned long number, const std::string& line, bool number_lines) {
  if (!number_lines) return line + "\r\n";
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%04lu: ", number);
  return prefix + line + "\r\n";
}

}  // namespace

std::vector<std::string> source_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string current;
  bool piece_just_filled = false;  // a line end now closes that piece
  auto end_line = [&] {
    // 499 bytes and one LF make one line; a second LF adds an empty line, because the first has
    // cleared the flag.
    if (!(piece_just_filled && current.empty())) lines.push_back(current);
    current.clear();
    piece_just_filled = false;
  };
  // Text-mode reading first: the file ends at Ctrl-Z, CR LF reads as LF.
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != 26; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i]);
  }
  // Then LF, or a CR (with the LF that may follow it), ends a line.
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR CR LF lost its second CR in the first pass, so the CR LF left here ends one line, not
      // two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_line();
      continue;
    }
    current.push_back(c);
    piece_just_filled = false;
    if (current.size() == kPiece) {
      lines.push_back(current);
      current.clear();
      piece_just_filled = true;
    }
  }
  if (!current.empty()) lines.push_back(current);
  for (std::string& line : lines) line = without_nuls(line);
  return lines;
}

std::string expand_tabs(std::string_view line, int tab_width) {
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out.push_back(c);
      continue;
    }
    // At width 4, a tab at column 1 gives 3 blanks, and one at column 3 gives 5, reaching column
    // 8. The width divides here, so it must not be 0.
    int r = static_cast<int>(out.size() % tab_width);
    out.append(r == tab_width - 1 ? tab_width + 1 : tab_width - r, ' ');
  }
  return out;
}

std::string page_header(const std::string& title, const Stamps& stamps, unsigned long page,
                        int page_width) {
  static const std::string digits = repeated("1234567890", 50);
  static const std::string dashes = repeated("---------+", 50);
  char page_line[600];
  // \"Page:\" ends at column page_width - 4, so a blank and three digits reach the edge: 76 + 1 +
  // 3 = 80. The rulers hold 500 characters, which limits the width they can fill.
  std::snprintf(page_line, sizeof page_line, "%*s %03lu\r\n", page_width - 4, "Page:", page);
  return "Printout of \"" + title + "\"\r\n" + "Printed on " + stamps.date + " at " + stamps.time +
         "\r\n" + page_line + digits.substr(0, page_width) + "\r\n" + dashes.substr(0, page_width) +
         "\r\n\r\n";
}

std::vector<std::string> pages_of_lines(const std::string& title,
                                        const std::vector<std::string>& lines, const Layout& layout,
                                        const Stamps& stamps) {
  std::vector<std::string> pages;
  // 120 lines start pages at 0, 50 and 100; exactly 50 lines give one page with no blank one after
  // it.
  for (std::size_t first = 0; first < lines.size(); first += kLinesPerPage) {
    std::string page = page_header(title, stamps, pages.size() + 1, layout.page_width);
    std::size_t end = std::min(lines.size(), first + kLinesPerPage);
    for (std::size_t i = first; i < end; ++i) {
      page += numbered(i + 1, lines[i], layout.number_lines);
    }
    pages.push_back(page + "\f");
  }
  return pages;
}

std::vector<std::string> pages_of_file(const PrintedFile& file, const Layout& layout,
                                       const Stamps& stamps) {
  std::vector<std::string> lines;
  for (const std::string& line : source_lines(file.bytes)) {
    lines.push_back(expand_tabs(line, file.tab_width));
  }
  return pages_of_lines(file.title, lines, layout, stamps);
}

std::string run_listing(const std::vector<PrintedFile>& files, const Layout& layout,
                        const StampSource& stamps_for) {
  std::string listing;
  for (const PrintedFile& file : files) {
    // This must come before the stamps are asked for, as such a file has no header at that offset.
    if (source_lines(file.bytes).empty()) continue;  // prints nothing at all
    Stamps stamps = stamps_for(listing.size(), file.title);
    std::vector<std::string> pages = pages_of_file(file, layout, stamps);
    listing += joined(pages, pages.size());
  }
  return listing;
}

std::string joined(const std::vector<std::string>& pages, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < pages.size(); ++i) text += pages[i];
  return text;
}

}  // namespace e2e
