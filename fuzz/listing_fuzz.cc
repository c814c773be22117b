// Arbitrary bytes through the listing formatter, at any width 80..500, with
// and without numbering and pauses, over reads of any size, with read and
// printer failures. The printed bytes are checked against the tests'
// independent, longhand reading of the page format (tests/support).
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

#include "fuzz/check.h"
#include "listing/print_file.h"
#include "tests/support/fakes.h"
#include "tests/support/reference.h"

namespace vellumix::fuzz {
namespace {

constexpr char ctrl_z = 26;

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
  testing::ListingWorld world;
  world.files.files[c.name] = {std::string(c.text), c.chunk, text_fails_at};
  world.printer.fail_after = printer_fails_after;
  world.settings = c.settings;
  Printed printed;
  try {
    world.print(c.name, c.name);
  } catch (const PrinterError&) {
    printed.printer_error = true;
  }
  require(world.console.out_text == "Now printing \"" + c.name + "\"...\n", "announcement");
  printed.bytes = std::move(world.printer.bytes);
  printed.err = std::move(world.console.err_text);
  printed.waits = world.keyboard.waits;
  return printed;
}

// The printed bytes are the reference listing of the text's pieces; on a
// difference, where it starts is shown before the run stops.
void check_pages(const Case& c, const std::vector<std::string>& pieces, const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) lines.push_back(reference::expanded(piece, c.tab_width));
  const std::string expected = reference::listing(
      c.name, lines, {c.settings.page_width, c.settings.number_lines});
  if (out != expected) {
    std::size_t at = 0;
    while (at < out.size() && at < expected.size() && out[at] == expected[at]) ++at;
    std::fprintf(stderr, "printed %zu bytes, the reference %zu; first difference at %zu\n",
                 out.size(), expected.size(), at);
  }
  require(out == expected, "the listing as the page format gives it");
}

std::size_t pages_for(std::size_t lines) {
  return (lines + Settings::lines_per_page - 1) / Settings::lines_per_page;
}

void check_read_error(const Case& c) {
  std::string_view read = c.text.substr(0, c.failure_point);
  Printed printed = print(c, long(c.failure_point), -1);
  check_pages(c, reference::pieces(read), printed.bytes);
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
  std::vector<std::string> pieces = vellumix::reference::pieces(c.text);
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
