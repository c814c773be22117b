#pragma once

// Helpers for the document tests: a sink that keeps the bytes, a private
// directory for the documents, and the command-line readers run on them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "listing/io.h"

namespace vellumix::testing {

// Keeps every byte; with fail_after set, the write that would pass that many
// bytes throws PrinterError instead.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::size_t fail_after = static_cast<std::size_t>(-1))
      : fail_after_(fail_after) {}
  void write(const char* data, std::size_t size) override;
  void flush() override { ++flushes; }

  std::string bytes;
  int flushes = 0;

 private:
  std::size_t fail_after_;
};

inline const char* const sink_failure = "cannot write to printer \"out.pdf\": No space left on device";

// A directory of its own, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Writes bytes to the file name in the directory; returns its path.
  std::string file(const std::string& name, const std::string& bytes) const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct CommandResult {
  int status = -1;     // the exit status, -1 when it did not exit normally
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs command with /bin/sh; path arguments must be quoted by the caller.
CommandResult run(const std::string& command);
bool have_tool(const std::string& name);
std::string quoted(const std::string& path);

std::string utf8(std::u32string_view text);

// The words of `pdftotext -bbox`, one page after another.
struct Word {
  int page;
  double x_min, y_min, x_max, y_max;
  std::string text;
};
std::vector<Word> parse_bbox(const std::string& xhtml);

}  // namespace vellumix::testing
