// Read errors in the middle of a file, through a source that fails at a
// chosen byte: the listing ends where the text stopped, cleanly, and the
// next file of the run is not touched by it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/print_file.h"
#include "tests/support/fakes.h"
#include "tests/support/reference.h"

namespace vellumix {
namespace {

using World = testing::ListingWorld;

std::string lines_text(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

std::vector<std::string> lines(int count) {
  std::vector<std::string> result;
  for (int i = 1; i <= count; ++i) result.push_back("line " + std::to_string(i));
  return result;
}

std::vector<std::string> plus(std::vector<std::string> lines, const std::string& last) {
  lines.push_back(last);
  return lines;
}

TEST(HostileInput, ReadErrorEndsTheListingWhereTheTextStopped) {
  const std::string long_line = std::string(1000, 'x') + "\n";
  struct Case {
    const char* what;
    std::string text;
    std::size_t chunk;
    long fail_after;
    std::vector<std::string> printed;
  };
  const Case cases[] = {
      {"at the first read", "one\n", 4096, 0, {}},
      {"in the middle of a line", "one\ntwo\nthree\n", 3, 10, {"one", "two", "th"}},
      {"after a full page", lines_text(60), 7, long(lines_text(50).size()), lines(50)},
      {"one line into page 2", lines_text(60), 4096, long(lines_text(51).size()), lines(51)},
      {"inside a long line", long_line, 100, 700, {std::string(499, 'x'), std::string(201, 'x')}},
      {"right after a full piece", long_line, 499, 499, {std::string(499, 'x')}},
      {"after the last line end", "one\n", 4096, 4, {"one"}},
      // The CR may be a lone CR or half of CR LF: "one" is a whole line either way.
      {"half way through CR LF", "one\r\ntwo\r\n", 1, 4, {"one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    world.files.files["r.c"] = {c.text, c.chunk, c.fail_after};
    world.print("r.c", "R.C");
    EXPECT_EQ(world.printer.bytes, reference::listing("R.C", c.printed));
    EXPECT_EQ(world.console.out_text, "Now printing \"R.C\"...\n");
    EXPECT_EQ(world.console.err_text, "Error: Cannot read \"R.C\"...\n");
  }
}

// The failed file's last page is closed; the next file starts on a sheet
// of its own with page 1 and line 1.
TEST(HostileInput, NextFileAfterAReadErrorPrintsInFull) {
  World world;
  world.files.files["r.c"] = {lines_text(75), 4096, long(lines_text(70).size()) + 3};
  world.files.files["ok.c"] = {"fine\n"};
  world.print("r.c", "R.C");
  world.print("ok.c", "OK.C");
  EXPECT_EQ(world.printer.bytes, reference::listing("R.C", plus(lines(70), "lin")) +
                                     reference::listing("OK.C", {"fine"}));
  EXPECT_EQ(world.console.err_text, "Error: Cannot read \"R.C\"...\n");
}

// A device that keeps failing, or would block, must not be asked again
// once it has reported an error.
class FailingSource : public ByteSource {
 public:
  explicit FailingSource(int& reads_after_error) : reads_after_error_(reads_after_error) {}
  // Some text, then errors only.
  long read(char* buffer, std::size_t capacity) override {
    if (reads_++ == 0) {
      std::string text = "partial\nline";
      std::size_t n = std::min(capacity, text.size());
      text.copy(buffer, n);
      return long(n);
    }
    if (reads_ > 2) ++reads_after_error_;
    return -1;
  }

 private:
  int& reads_after_error_;
  int reads_ = 0;
};

class FailingOpener : public FileOpener {
 public:
  int reads_after_error = 0;
  OpenedFile open(const std::string&) override {
    return OpenedFile{std::make_unique<FailingSource>(reads_after_error), ""};
  }
};

TEST(HostileInput, FailedSourceIsNotReadAgain) {
  FailingOpener files;
  testing::StringSink printer;
  testing::RecordingConsole console;
  testing::FakeKeyboard keyboard{printer, console};
  RawListing pages(printer);
  testing::FakeWidths widths;
  ListingIo io{pages, console, keyboard, files, widths};
  print_file("dev", "DEV", Settings{}, Stamps{"12/22/26", "09:05:07"}, io);
  EXPECT_EQ(printer.bytes, reference::listing("DEV", {"partial", "line"}));
  EXPECT_EQ(console.err_text, "Error: Cannot read \"DEV\"...\n");
  EXPECT_EQ(files.reads_after_error, 0);
}

}  // namespace
}  // namespace vellumix
