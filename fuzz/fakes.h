#pragma once

// Small stand-ins for the listing's doors, for the fuzz targets: every
// byte is kept in memory, nothing touches files or terminals.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "listing/cell_widths.h"
#include "listing/io.h"
#include "listing/raw_pages.h"

namespace vellumix::fuzz {

// Stops the run with a message when an invariant does not hold, so the
// fuzzer keeps the input that broke it.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Hands out text in reads of at most `chunk` bytes. With fail_at set, the
// read that would pass that many bytes gives what is left before it and
// every read after that reports an error.
class TextSource : public ByteSource {
 public:
  TextSource(std::string_view text, std::size_t chunk, long fail_at)
      : text_(text), chunk_(chunk), fail_at_(fail_at) {}
  long read(char* buffer, std::size_t capacity) override {
    std::size_t end = fail_at_ >= 0 ? std::size_t(fail_at_) : text_.size();
    if (fail_at_ >= 0 && at_ == end) return -1;
    std::size_t n = std::min({capacity, chunk_, end - at_});
    text_.copy(buffer, n, at_);
    at_ += n;
    return long(n);
  }

 private:
  std::string_view text_;
  std::size_t chunk_;
  long fail_at_;
  std::size_t at_ = 0;
};

// Knows one file; every other name cannot be opened.
class OneFile : public FileOpener {
 public:
  OneFile(std::string name, std::string_view text, std::size_t chunk, long fail_at)
      : name_(std::move(name)), text_(text), chunk_(chunk), fail_at_(fail_at) {}
  std::unique_ptr<ByteSource> open(const std::string& path) override {
    if (path != name_) return nullptr;
    return std::make_unique<TextSource>(text_, chunk_, fail_at_);
  }

 private:
  std::string name_;
  std::string_view text_;
  std::size_t chunk_;
  long fail_at_;
};

// Keeps every byte; with fail_after set, refuses the write that would
// pass that many bytes.
class KeepingSink : public ByteSink {
 public:
  std::string bytes;
  long fail_after = -1;
  void write(const char* data, std::size_t size) override {
    if (fail_after >= 0 && bytes.size() + size > std::size_t(fail_after)) {
      throw PrinterError{"cannot write to printer \"fake\": Write refused"};
    }
    bytes.append(data, size);
  }
  void flush() override {}
};

class KeepingConsole : public Console {
 public:
  std::string out_text, err_text;
  void out(std::string_view text) override { out_text.append(text); }
  void err(std::string_view text) override { err_text.append(text); }
};

class CountingKeyboard : public Keyboard {
 public:
  int waits = 0;
  void wait_for_key(std::string_view) override { ++waits; }
};

// Every character one cell wide.
class NarrowWidths : public CellWidths {
 public:
  int width(char32_t) const override { return 1; }
};

}  // namespace vellumix::fuzz
