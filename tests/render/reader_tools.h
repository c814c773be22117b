#pragma once

// Helpers for the document tests: the command-line readers run on the
// documents (the sink that keeps their bytes and the directory they are
// read from are the tests' own, from tests/support).

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace vellumix::testing
