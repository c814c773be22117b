#pragma once

// Helpers for the document tests: the command-line readers run on the
// documents (the sink that keeps their bytes and the directory they are
// read from are the tests' own, from tests/support).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/document_writer.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/utf8.h"

namespace vellumix::testing {

struct CommandResult {
  int status = -1;     // the exit status, -1 when it did not exit normally
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs command with /bin/sh; path arguments must be quoted by the caller.
CommandResult run(const std::string& command);
bool have_tool(const std::string& name);
std::string quoted(const std::string& path);

// The words of `pdftotext -bbox`, one page after another.
struct Word {
  int page;
  double x_min, y_min, x_max, y_max;
  std::string text;
};
std::vector<Word> parse_bbox(const std::string& xhtml);
std::vector<Word> words_of(const std::string& pdf);  // pdftotext -bbox

#define REQUIRE_TOOL(tool, package) \
  if (!have_tool(tool)) GTEST_SKIP() << tool << " is not installed (Debian package " package ")"

// A document in the default font, drawn on sink.
std::unique_ptr<Surface> document(DocumentFormat format, ByteSink& sink);

// One character per cell, from x = left on.
void draw_text(Surface& surface, std::u32string_view text, double left, double cell,
               double baseline);

// A grey-level image as pdftoppm writes it (binary PGM); empty when the
// file is not one.
struct Image {
  int width = 0, height = 0;
  std::string pixels;
  int at(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]); }
};
Image read_pgm(const std::string& path);

}  // namespace vellumix::testing
