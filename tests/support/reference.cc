#include "tests/support/reference.h"

#include <algorithm>
#include <cstdio>

namespace vellumix::reference {

namespace {

constexpr char ctrl_z = 26;

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

std::vector<std::string> pieces(std::string_view bytes) {
  // Text-mode reading first: the text ends at Ctrl-Z, CR LF reads as LF.
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != ctrl_z; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  // Then LF, or a CR with the LF that may follow it, ends a line.
  std::vector<std::string> found;
  std::string piece;
  bool piece_just_filled = false;  // a line end now closes that piece
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (!piece_just_filled) found.push_back(piece);
      piece.clear();
      piece_just_filled = false;
      continue;
    }
    piece += c;
    piece_just_filled = false;
    if (piece.size() == piece_limit) {
      found.push_back(piece);
      piece.clear();
      piece_just_filled = true;
    }
  }
  if (!piece.empty()) found.push_back(piece);
  return found;
}

std::string expanded(std::string_view piece, int tab_width) {
  std::string line;
  for (const char c : piece) {
    if (c == '\0') continue;
    if (c != '\t') {
      line += c;
      continue;
    }
    const int r = int(line.size() % std::size_t(tab_width));
    line.append(std::size_t(r == tab_width - 1 ? tab_width + 1 : tab_width - r), ' ');
  }
  return line;
}

std::string header(const std::string& title, unsigned long page, int page_width,
                   const Stamps& stamps) {
  static const std::string digits = repeated("1234567890", 50);
  static const std::string dashes = repeated("---------+", 50);
  char page_row[600];
  std::snprintf(page_row, sizeof page_row, "%*s %03lu\r\n", page_width - 4, "Page:", page);
  return "Printout of \"" + title + "\"\r\n" + "Printed on " + stamps.date + " at " + stamps.time +
         "\r\n" + page_row + digits.substr(0, std::size_t(page_width)) + "\r\n" +
         dashes.substr(0, std::size_t(page_width)) + "\r\n\r\n";
}

std::vector<std::string> pages_of_lines(const std::string& title,
                                        const std::vector<std::string>& lines,
                                        const Layout& layout, const Stamps& stamps) {
  std::vector<std::string> pages;
  for (std::size_t first = 0; first < lines.size(); first += lines_per_page) {
    std::string page = header(title, pages.size() + 1, layout.page_width, stamps);
    const std::size_t end = std::min(lines.size(), first + lines_per_page);
    for (std::size_t i = first; i < end; ++i) {
      if (layout.number_lines) {
        char number[32];
        std::snprintf(number, sizeof number, "%04zu: ", i + 1);
        page += number;
      }
      page += lines[i] + "\r\n";
    }
    pages.push_back(page + "\f");
  }
  return pages;
}

std::string listing(const std::string& title, const std::vector<std::string>& lines,
                    const Layout& layout, const Stamps& stamps) {
  const std::vector<std::string> pages = pages_of_lines(title, lines, layout, stamps);
  return joined(pages, pages.size());
}

std::vector<std::string> pages_of_file(const PrintedFile& file, const Layout& layout,
                                       const Stamps& stamps) {
  std::vector<std::string> lines;
  for (const std::string& piece : pieces(file.bytes)) {
    lines.push_back(expanded(piece, file.tab_width));
  }
  return pages_of_lines(file.title, lines, layout, stamps);
}

std::string run_listing(const std::vector<PrintedFile>& files, const Layout& layout,
                        const StampSource& stamps_for) {
  std::string text;
  for (const PrintedFile& file : files) {
    if (pieces(file.bytes).empty()) continue;
    const Stamps stamps = stamps_for(text.size(), file.title);
    const std::vector<std::string> pages = pages_of_file(file, layout, stamps);
    text += joined(pages, pages.size());
  }
  return text;
}

std::string joined(const std::vector<std::string>& pages, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < pages.size(); ++i) text += pages[i];
  return text;
}

}  // namespace vellumix::reference
