#pragma once

// Stand-ins for the doors through which the listing and the run reach the
// world: files, the printer, the console, the keyboard, cell widths, the
// host and the directory search. Header-only, so the fuzz targets compile them with
// their own flags.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "args/directory_search.h"
#include "ports/cell_widths.h"
#include "listing/io.h"
#include "listing/print_file.h"
#include "listing/raw_listing.h"
#include "listing/settings.h"
#include "ports/host.h"
#include "ports/printers.h"

namespace vellumix::testing {

// Delivers text in reads of at most `chunk` bytes. With fail_after set, a
// read never passes that many bytes, and once they are read every read
// reports an error.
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

// A file's text and how a StringSource hands it out.
struct FakeFile {
  std::string text;
  std::size_t chunk = 1 << 16;
  long fail_after = -1;
};

// Opens the files of its table; any other name cannot be opened, for the
// reason `refused` gives it or else as a missing file. Remembers every name
// it was asked for.
class FakeFiles : public FileOpener {
 public:
  std::map<std::string, FakeFile> files;
  std::map<std::string, std::string> refused;
  std::vector<std::string> opened;
  OpenedFile open(const std::string& path) override {
    opened.push_back(path);
    auto why = refused.find(path);
    if (why != refused.end()) return OpenedFile{nullptr, why->second};
    auto it = files.find(path);
    if (it == files.end()) return OpenedFile{nullptr, "No such file or directory"};
    const FakeFile& f = it->second;
    return OpenedFile{std::make_unique<StringSource>(f.text, f.chunk, f.fail_after), ""};
  }
};

// Keeps every byte; remembers the size of every write and how much had
// been written at each flush(). With fail_after set, the write that would
// pass that many bytes throws PrinterError with `refusal`; with fail_close,
// close() throws.
class StringSink : public Printer {
 public:
  static constexpr std::string_view refusal = "cannot write to printer \"fake\": Write refused";

  std::string bytes;
  std::vector<std::size_t> writes;
  std::vector<std::size_t> flushed_at;
  bool closed = false;
  long fail_after = -1;
  bool fail_close = false;
  void write(const char* data, std::size_t size) override {
    if (fail_after >= 0 && bytes.size() + size > std::size_t(fail_after)) {
      throw PrinterError{std::string(refusal)};
    }
    bytes.append(data, size);
    writes.push_back(size);
  }
  void flush() override { flushed_at.push_back(bytes.size()); }
  void close() override {
    closed = true;
    if (fail_close) throw PrinterError{"cannot close the fake printer"};
  }
};

// Records everything, each stream and both in one, so the order of
// messages shows.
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

// Counts the waits for a key. Given a sink and a console, it also notes at
// each wait how many printer bytes had been flushed and what standard
// error held.
class FakeKeyboard : public Keyboard {
 public:
  FakeKeyboard() = default;
  FakeKeyboard(const StringSink& sink, const RecordingConsole& console)
      : sink_(&sink), console_(&console) {}
  int waits = 0;
  std::vector<std::size_t> flushed_bytes_at_wait;
  std::vector<std::string> console_at_wait;
  void wait_for_key(std::string_view) override {
    ++waits;
    if (sink_) {
      flushed_bytes_at_wait.push_back(sink_->flushed_at.empty() ? 0 : sink_->flushed_at.back());
    }
    if (console_) console_at_wait.push_back(console_->err_text);
  }

 private:
  const StringSink* sink_ = nullptr;
  const RecordingConsole* console_ = nullptr;
};

// CJK ideographs and emoji take two cells, combining accents none, every
// other character one.
class FakeWidths : public CellWidths {
 public:
  int width(char32_t c) const override {
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x1F300 && c <= 0x1FAFF)) return 2;
    if (c >= 0x0300 && c <= 0x036F) return 0;
    return 1;
  }
};

// A host of fakes: files in memory, a recording console, a keyboard that
// counts its waits, a4 as the system's paper and "-" as the switch;
// standard input reads stdin_text. The clock and the file facts say
// nothing unless a test's host tells more.
class FakeHost : public Host {
 public:
  FakeFiles files_;
  RecordingConsole console_;
  FakeKeyboard keyboard_;
  FakeWidths widths_;
  std::string stdin_text;

  Console& console() override { return console_; }
  Keyboard& keyboard() override { return keyboard_; }
  FileOpener& files() override { return files_; }
  std::unique_ptr<ByteSource> standard_input() override {
    return std::make_unique<StringSource>(stdin_text);
  }
  LocalTime local_time() override { return {}; }
  DefaultPaper default_paper() override { return {"a4", "the test"}; }
  const CellWidths& cell_widths() override { return widths_; }
  std::string_view switch_chars() const override { return "-"; }
};

// A directory search that answers from a table and records what it was
// asked, so that a test can tell a word that was never searched. A pattern
// not in the table matches the names in `others`.
class FakeSearch : public DirectorySearch {
 public:
  std::map<std::string, std::vector<std::string>> answers;
  std::vector<std::string> others;
  std::set<std::string> existing;
  std::vector<std::string> asked;

  bool exists(const std::string& path) override { return existing.count(path) > 0; }
  void find(const std::string& pattern, std::vector<std::string>& names) override {
    asked.push_back(pattern);
    auto it = answers.find(pattern);
    const std::vector<std::string>& found = it != answers.end() ? it->second : others;
    names.insert(names.end(), found.begin(), found.end());
  }
};

// One print_file world: files, printer, console and keyboard fakes, and
// the settings and stamps a listing is printed with.
struct ListingWorld {
  FakeFiles files;
  StringSink printer;
  RawListing pages{printer};
  RecordingConsole console;
  FakeKeyboard keyboard{printer, console};
  FakeWidths widths;
  ListingIo io{pages, console, keyboard, files, widths};
  Settings settings;
  Stamps stamps{"12/22/26", "09:05:07"};

  bool print(const std::string& path, const std::string& shown) {
    return print_file(path, shown, settings, stamps, io);
  }
};

}  // namespace vellumix::testing
