// Arbitrary bytes through the listing formatter, at any width 80..500, with
// and without numbering and pauses, over reads of any size, with read and
// printer failures. The printed bytes are checked against an independent,
// longhand reading of the page format.
//
// Input: [flags] [width high] [width low] [chunk] [failure point] text...
//   flags bit 0: numbering off     bit 1: pause before every page
//   flags bits 2-3: file name (tab spacing 4, 6, 8 or 4)
//   flags bit 4: the input fails to read at the failure point
//   flags bit 5: the printer refuses bytes past the failure point

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fakes.h"
#include "listing/print_file.h"

namespace vellumix::fuzz {
namespace {

constexpr std::size_t piece_limit = 499;
constexpr char ctrl_z = 26;

// The pieces a file's text prints as, read byte by byte as text-mode
// reading delivers it: Ctrl-Z ends the text and CR LF becomes LF; then LF,
// CR LF and a lone CR end a line (so CR CR LF is one line end), a line
// longer than the limit comes in pieces, and a line end right after a full
// piece belongs to it.
std::vector<std::string> reference_pieces(std::string_view raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size() && raw[i] != ctrl_z; ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  std::vector<std::string> pieces;
  std::string piece;
  bool just_cut = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (!just_cut) pieces.push_back(piece);
      piece.clear();
      just_cut = false;
      continue;
    }
    piece += c;
    just_cut = false;
    if (piece.size() == piece_limit) {
      pieces.push_back(piece);
      piece.clear();
      just_cut = true;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// NULs dropped, tabs to blanks: r = column mod width; r == width - 1 takes
// width + 1 blanks, any other r takes width - r.
std::string reference_expansion(std::string_view piece, int tab_width) {
  std::string line;
  for (char c : piece) {
    if (c == '\0') continue;
    if (c != '\t') {
      line += c;
      continue;
    }
    int r = int(line.size() % std::size_t(tab_width));
    line.append(std::size_t(r == tab_width - 1 ? tab_width + 1 : tab_width - r), ' ');
  }
  return line;
}

std::string reference_header(const std::string& title, std::size_t page, int width) {
  std::string block = "Printout of \"" + title + "\"\r\nPrinted on 12/22/26 at 09:05:07\r\n";
  block.append(std::size_t(width - 4 - 5), ' ');
  char number[32];
  std::snprintf(number, sizeof number, "Page: %03zu\r\n", page);
  block += number;
  for (int i = 0; i < width; ++i) block += "1234567890"[i % 10];
  block += "\r\n";
  for (int i = 0; i < width; ++i) block += "---------+"[i % 10];
  return block + "\r\n\r\n";
}

struct Case {
  Settings settings;
  std::string name;
  int tab_width = 8;
  std::size_t chunk = 1;
  bool read_fails = false;
  bool printer_fails = false;
  std::size_t failure_point = 0;  // in the text or in the printer bytes
  std::string_view text;
};

Case case_from(const std::uint8_t* data, std::size_t size) {
  static const char* const names[] = {"FUZZ.C", "FUZZ.ASM", "FUZZ.TXT", "FUZZ.PAS"};
  static const int tab_widths[] = {4, 6, 8, 4};
  Case c;
  std::uint8_t flags = data[0];
  c.settings.number_lines = (flags & 1) == 0;
  c.settings.pause_per_page = (flags & 2) != 0;
  c.name = names[(flags >> 2) & 3];
  c.tab_width = tab_widths[(flags >> 2) & 3];
  c.read_fails = (flags & 16) != 0;
  c.printer_fails = (flags & 32) != 0;
  c.settings.page_width = 80 + int(((data[1] << 8) | data[2]) % 421);
  c.chunk = data[3] < 128 ? std::size_t(data[3]) + 1 : std::size_t(data[3] - 127) * 1024;
  c.text = std::string_view(reinterpret_cast<const char*>(data) + 5, size - 5);
  c.failure_point = c.text.size() * data[4] / 255;
  return c;
}

struct Printed {
  std::string bytes;
  std::string err;
  int waits = 0;
  bool printer_error = false;
};

Printed print(const Case& c, long text_fails_at, long printer_fails_after) {
  KeepingSink sink;
  sink.fail_after = printer_fails_after;
  KeepingConsole console;
  CountingKeyboard keyboard;
  OneFile files(c.name, c.text, c.chunk, text_fails_at);
  RawPages pages(sink);
  NarrowWidths widths;
  ListingIo io{pages, console, keyboard, files, widths};
  Printed printed;
  try {
    print_file(c.name, c.name, c.settings, Stamps{"12/22/26", "09:05:07"}, io);
  } catch (const PrinterError&) {
    printed.printer_error = true;
  }
  require(console.out_text == "Now printing \"" + c.name + "\"...\n", "announcement");
  printed.bytes = std::move(sink.bytes);
  printed.err = std::move(console.err_text);
  printed.waits = keyboard.waits;
  return printed;
}

// Walks the printed bytes page by page, line by line, against the pieces.
void check_pages(const Case& c, const std::vector<std::string>& pieces, const std::string& out) {
  std::size_t at = 0;
  auto expect = [&](const std::string& bytes, const char* what) {
    require(out.compare(at, bytes.size(), bytes) == 0, what);
    at += bytes.size();
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i % Settings::lines_per_page == 0) {
      if (i > 0) expect("\f", "one form feed between pages");
      expect(reference_header(c.name, i / Settings::lines_per_page + 1, c.settings.page_width),
             "page header");
    }
    if (c.settings.number_lines) {
      char number[32];
      std::snprintf(number, sizeof number, "%04zu: ", i + 1);
      expect(number, "line numbers rise by one");
    }
    std::size_t end = out.find("\r\n", at);
    require(end != std::string::npos, "every line ends in CR LF");
    std::string_view line(out.data() + at, end - at);
    require(line.find_first_of(std::string_view("\r\n\0\t", 4)) == std::string_view::npos,
            "no NUL, tab or stray line end on the page");
    require(line == reference_expansion(pieces[i], c.tab_width), "line text and tab columns");
    at = end + 2;
  }
  if (!pieces.empty()) expect("\f", "a form feed after the last line");
  require(at == out.size(), "nothing after the listing");
}

std::size_t pages_for(std::size_t lines) {
  return (lines + Settings::lines_per_page - 1) / Settings::lines_per_page;
}

void check_read_error(const Case& c) {
  std::string_view read = c.text.substr(0, c.failure_point);
  Printed printed = print(c, long(c.failure_point), -1);
  check_pages(c, reference_pieces(read), printed.bytes);
  const std::string message = "Error: Cannot read \"" + c.name + "\"...\n";
  bool reported = printed.err.size() >= message.size() &&
                  printed.err.compare(printed.err.size() - message.size(), message.size(),
                                      message) == 0;
  // Text that a Ctrl-Z ended before the failure is complete either way.
  if (read.find(ctrl_z) == std::string_view::npos) require(reported, "read error reported");
}

}  // namespace
}  // namespace vellumix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumix::fuzz;
  if (size < 5) return 0;
  Case c = case_from(data, size);
  if (c.read_fails) {
    check_read_error(c);
    return 0;
  }
  Printed whole = print(c, -1, -1);
  std::vector<std::string> pieces = reference_pieces(c.text);
  require(!whole.printer_error, "no printer error from a working printer");
  check_pages(c, pieces, whole.bytes);
  std::size_t pages = pages_for(pieces.size());
  require(whole.waits == (c.settings.pause_per_page ? int(pages) : 0), "one pause a page");
  if (!c.settings.pause_per_page) require(whole.err.empty(), "nothing on standard error");
  if (c.printer_fails && c.failure_point < whole.bytes.size()) {
    Printed cut = print(c, -1, long(c.failure_point));
    require(cut.printer_error, "a refused write reaches the caller");
    require(whole.bytes.compare(0, cut.bytes.size(), cut.bytes) == 0,
            "what reached the printer before the failure is the listing's start");
  }
  return 0;
}
