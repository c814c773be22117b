#pragma once

// Stand-ins for the listing's and the driver's doors to the world.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "listing/cell_widths.h"
#include "listing/io.h"
#include "listing/print_file.h"
#include "listing/raw_pages.h"
#include "listing/settings.h"
#include "run/printer.h"

namespace vellumix::testing {

// Delivers text in reads of at most `chunk` bytes; with fail_after set, the
// read after that many bytes reports an error.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string text, std::size_t chunk = 1 << 16, long fail_after = -1)
      : text_(std::move(text)), chunk_(chunk), fail_after_(fail_after) {}
  long read(char* buffer, std::size_t capacity) override {
    if (fail_after_ >= 0 && at_ >= std::size_t(fail_after_)) return -1;
    std::size_t n = std::min({capacity, chunk_, text_.size() - at_});
    if (fail_after_ >= 0) n = std::min(n, std::size_t(fail_after_) - at_);
    text_.copy(buffer, n, at_);
    at_ += n;
    return long(n);
  }

 private:
  std::string text_;
  std::size_t chunk_;
  long fail_after_;
  std::size_t at_ = 0;
};

struct FakeFile {
  std::string text;
  std::size_t chunk = 1 << 16;
  long fail_after = -1;
};

class FakeFiles : public FileOpener {
 public:
  std::map<std::string, FakeFile> files;
  std::vector<std::string> opened;
  std::unique_ptr<ByteSource> open(const std::string& path) override {
    opened.push_back(path);
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    const FakeFile& f = it->second;
    return std::make_unique<StringSource>(f.text, f.chunk, f.fail_after);
  }
};

// Keeps every byte; remembers how much had been flushed at each flush().
class StringSink : public Printer {
 public:
  std::string bytes;
  std::vector<std::size_t> flushed_at;
  bool closed = false;
  long fail_after = -1;  // throw on the write that would pass this many bytes
  bool fail_close = false;
  void write(const char* data, std::size_t size) override {
    if (fail_after >= 0 && bytes.size() + size > std::size_t(fail_after)) {
      throw PrinterError{"cannot write to printer \"fake\": Write refused"};
    }
    bytes.append(data, size);
  }
  void flush() override { flushed_at.push_back(bytes.size()); }
  void close() override {
    closed = true;
    if (fail_close) throw PrinterError{};
  }
};

// Records everything in one stream so the order of messages shows.
class RecordingConsole : public Console {
 public:
  std::string out_text, err_text, both;
  void out(std::string_view text) override {
    out_text.append(text);
    both.append(text);
  }
  void err(std::string_view text) override {
    err_text.append(text);
    both.append(text);
  }
};

// Notes how many printer bytes had been flushed when each key was awaited.
class FakeKeyboard : public Keyboard {
 public:
  explicit FakeKeyboard(const StringSink& sink, RecordingConsole& console)
      : sink_(sink), console_(console) {}
  std::vector<std::size_t> flushed_bytes_at_wait;
  std::vector<std::string> console_at_wait;
  void wait_for_key(std::string_view) override {
    flushed_bytes_at_wait.push_back(sink_.flushed_at.empty() ? 0 : sink_.flushed_at.back());
    console_at_wait.push_back(console_.err_text);
  }

 private:
  const StringSink& sink_;
  RecordingConsole& console_;
};

// Every character one cell wide, but for the CJK ideographs: two.
class NarrowWidths : public CellWidths {
 public:
  int width(char32_t c) const override { return c >= 0x4e00 && c <= 0x9fff ? 2 : 1; }
};

// One print_file world: files, printer, console and keyboard fakes, and
// the settings and stamps a listing is printed with.
struct ListingWorld {
  FakeFiles files;
  StringSink printer;
  RawPages pages{printer};
  RecordingConsole console;
  FakeKeyboard keyboard{printer, console};
  NarrowWidths widths;
  ListingIo io{pages, console, keyboard, files, widths};
  Settings settings;
  Stamps stamps{"12/22/26", "09:05:07"};

  void print(const std::string& path, const std::string& shown) {
    print_file(path, shown, settings, stamps, io);
  }
};

}  // namespace vellumix::testing
