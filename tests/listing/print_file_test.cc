#include "listing/print_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/page_sink.h"

#include "tests/support/fakes.h"
#include "tests/support/reference.h"

namespace vellumix {
namespace {

using World = testing::ListingWorld;

std::vector<std::string> numbered_lines(int count, const std::string& stem = "line ") {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(stem + std::to_string(i));
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(PrintFile, PageBreaksAroundFifty) {
  for (int count : {1, 49, 50, 51, 100, 101, 150}) {
    World world;
    std::vector<std::string> lines = numbered_lines(count);
    world.files.files["a.c"] = {joined(lines)};
    world.print("a.c", "A.C");
    EXPECT_EQ(world.printer.bytes, reference::listing("A.C", lines)) << count << " lines";
  }
}

// --title: every header shows it as given; the messages keep the file's own.
TEST(PrintFile, TitleReplacesTheFilesOwnInTheHeaderOnly) {
  World world;
  world.settings.title = "Release \"2.1\" r\xc3\xa9vision";
  world.files.files["src/main.c"] = {joined(numbered_lines(51, "x"))};
  world.print("src/main.c", "SRC/MAIN.C");
  EXPECT_EQ(world.printer.bytes,
            reference::listing("Release \"2.1\" r\xc3\xa9vision", numbered_lines(51, "x")));
  EXPECT_EQ(world.console.out_text, "Now printing \"MAIN.C\"...\n");
}

TEST(PrintFile, EmptyFileIsAnnouncedButPrintsNothing) {
  World world;
  world.files.files["e.c"] = {""};
  world.print("e.c", "E.C");
  EXPECT_EQ(world.console.out_text, "Now printing \"E.C\"...\n");
  EXPECT_EQ(world.printer.bytes, "");
}

// A file that cannot be opened is reported under the name shown, then under
// the name as given with the opener's reason, word for word; nothing is
// announced or printed.
TEST(PrintFile, FileThatCannotBeOpenedIsReportedWithTheNameGivenAndTheReason) {
  struct Case {
    std::string path, shown, reason;
  };
  const Case cases[] = {
      {"src/main.c", "SRC/MAIN.C", "No such file or directory"},
      {"Sub", "SUB", "Is a directory"},
      {"secret.c", "SECRET.C", "Permission denied"},
      {"printer.out", "PRINTER.OUT", "it is the printer's own file"},
      {"", "", "The system cannot find the path specified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.path + "\": " + c.reason);
    World world;
    world.files.refused[c.path] = c.reason;
    EXPECT_FALSE(world.print(c.path, c.shown));
    EXPECT_EQ(world.files.opened, std::vector<std::string>{c.path});
    EXPECT_EQ(world.console.err_text, "Error: Cannot open \"" + c.shown + "\"...\n" +
                                          "vellumix: cannot open \"" + c.path + "\": " +
                                          c.reason + "\n");
    EXPECT_EQ(world.console.out_text, "");
    EXPECT_EQ(world.printer.bytes, "");
  }
}

TEST(PrintFile, LinesAreExpandedAndNumbered) {
  World world;
  world.files.files["t.c"] = {std::string("\tx\r\nab\rcd\nn\0ul\n\n", 16)};
  world.print("t.c", "SRC/T.C");
  EXPECT_EQ(world.console.out_text, "Now printing \"T.C\"...\n");
  EXPECT_EQ(world.printer.bytes, reference::listing("T.C", {"    x", "ab", "cd", "nul", ""}));
}

TEST(PrintFile, WithoutNumbersAndWiderPage) {
  World world;
  world.settings.number_lines = false;
  world.settings.page_width = 132;
  world.files.files["m"] = {"a\tb\n"};
  world.print("m", "MAKEFILE");
  EXPECT_EQ(world.printer.bytes, reference::listing("MAKEFILE", {"a       b"}, {132, false}));
}

TEST(PrintFile, LongLinesPrintInNumberedPieces) {
  World world;
  std::string x600(600, 'x'), x499(499, 'y');
  world.files.files["l.txt"] = {x600 + "\n" + x499 + "\n" + "end\n"};
  world.print("l.txt", "L.TXT");
  EXPECT_EQ(world.printer.bytes, reference::listing("L.TXT", {std::string(499, 'x'),
                                                             std::string(101, 'x'), x499, "end"}));
}

TEST(PrintFile, NumbersPass65535WithoutWrapping) {
  World world;
  world.files.files["big"] = {std::string(65537, '\n')};
  world.print("big", "BIG");
  const std::string& out = world.printer.bytes;
  EXPECT_NE(out.find("\r\n65535: \r\n65536: \r\n65537: \r\n\f"), std::string::npos);
  EXPECT_NE(out.find("Page: 1311\r\n"), std::string::npos);
  EXPECT_EQ(out.find("\n0000: "), std::string::npos);
}

TEST(PrintFile, TwoFilesNeverShareASheet) {
  World world;
  world.files.files["a.c"] = {joined(numbered_lines(50, "a"))};
  world.files.files["b.c"] = {"b1\n"};
  world.print("a.c", "A.C");
  world.print("b.c", "B.C");
  EXPECT_EQ(world.printer.bytes, reference::listing("A.C", numbered_lines(50, "a")) +
                                     reference::listing("B.C", {"b1"}));
}

TEST(PrintFile, ReadErrorIsReportedAndListingEndsCleanly) {
  World world;
  world.files.files["r.c"] = {"one\ntwo\nthree\n", 4, 8};
  world.print("r.c", "R.C");
  EXPECT_EQ(world.printer.bytes, reference::listing("R.C", {"one", "two"}));
  EXPECT_EQ(world.console.err_text, "Error: Cannot read \"R.C\"...\n");
}

TEST(PrintFile, PauseBeforeEveryPageAfterFlushingThePrinter) {
  World world;
  world.settings.pause_per_page = true;
  std::vector<std::string> lines = numbered_lines(101);
  world.files.files["p.c"] = {joined(lines)};
  world.print("p.c", "P.C");
  std::string expected = reference::listing("P.C", lines);
  EXPECT_EQ(world.printer.bytes, expected);
  // Page 2 and 3 begin after a form feed; by each prompt all bytes before
  // that page's header, its form feed included, have been flushed.
  std::size_t page2 = expected.find(reference::header("P.C", 2, 80));
  std::size_t page3 = expected.find(reference::header("P.C", 3, 80));
  EXPECT_EQ(world.keyboard.flushed_bytes_at_wait, (std::vector<std::size_t>{0, page2, page3}));
  EXPECT_EQ(expected[page2 - 1], '\f');
  const std::string prompt = "Press any key to print next page....";
  EXPECT_EQ(world.keyboard.console_at_wait.back(), prompt + "\n" + prompt + "\n" + prompt);
  EXPECT_EQ(world.console.err_text, prompt + "\n" + prompt + "\n" + prompt + "\n");
}

TEST(PrintFile, PrinterErrorPassesThrough) {
  World world;
  world.printer.fail_after = 10;
  world.files.files["a.c"] = {"x\n"};
  EXPECT_THROW(world.print("a.c", "A.C"), PrinterError);
}


// Records every row with what the listing says it is; declines the pages
// it is told to.
class RowRecorder final : public PageSink {
 public:
  struct Row {
    std::string bytes;
    RowFacts facts;
  };
  std::vector<Row> rows;
  std::uint64_t declined_page = 0;  // of the run, from 1; 0: none

  bool wants_next_page() override { return ++pages_ != declined_page; }
  void begin_file(std::string_view, std::string_view, Encoding) override {}
  void begin_page(std::uint64_t) override {}
  char* row_room(std::size_t size) override {
    room_.resize(size);
    return room_.data();
  }
  void end_row(char* end, const RowFacts& facts) override {
    rows.push_back(Row{std::string(room_.data(), end), facts});
  }
  void end_page() override {}
  void end_file() override {}
  void flush() override {}

 private:
  std::vector<char> room_;
  std::uint64_t pages_ = 0;
};

std::vector<RowRecorder::Row> recorded_rows(const std::string& text, bool numbered,
                                            std::uint64_t declined_page = 0) {
  testing::FakeFiles files;
  files.files["a.c"] = {text};
  RowRecorder rows;
  rows.declined_page = declined_page;
  testing::RecordingConsole console;
  testing::FakeKeyboard keyboard;
  testing::FakeWidths widths;
  ListingIo io{rows, console, keyboard, files, widths};
  Settings settings;
  settings.number_lines = numbered;
  EXPECT_TRUE(print_file("a.c", "A.C", settings, Stamps{"12/22/26", "09:05:07"}, io));
  return rows.rows;
}

// The header's rows come in their order with their kinds, and the title's
// and the page number's text where the facts say it starts.
TEST(PrintFile, EachHeaderRowSaysWhatItIs) {
  const std::vector<RowRecorder::Row> rows = recorded_rows("x\n", true);
  ASSERT_EQ(rows.size(), 7u);
  const RowKind kinds[] = {RowKind::title, RowKind::stamp, RowKind::page_number,
                           RowKind::ruler, RowKind::ruler, RowKind::blank};
  for (std::size_t r = 0; r < 6; ++r) {
    EXPECT_EQ(rows[r].facts.kind, kinds[r]) << r;
    EXPECT_EQ(rows[r].facts.line, 0u) << r;
  }
  EXPECT_EQ(rows[0].bytes.substr(rows[0].facts.text_start), "A.C\"");
  EXPECT_EQ(rows[2].bytes.substr(rows[2].facts.text_start), "Page: 001");
  EXPECT_EQ(rows[1].facts.text_start, 0u);
}

// A text row's text starts after its number, whatever the number's
// length; each row names its file line, and a line longer than a piece
// goes on in rows that say so, each numbered as the raw listing numbers
// its pieces. A page left out is still counted in file lines.
TEST(PrintFile, EachTextRowSaysWhereItsTextStartsAndWhichLineItShows) {
  struct Expected {
    std::string bytes;
    std::size_t text_start;
    std::uint64_t line;
    bool continues;
  };
  const std::string long_line(1200, 'x');
  std::string tens_of_thousands;
  for (int i = 0; i < 10000; ++i) tens_of_thousands += "y\n";
  std::string after_long = std::string(600, 'z') + "\n";
  for (int i = 2; i <= 60; ++i) after_long += "l" + std::to_string(i) + "\n";
  struct Case {
    const char* what;
    std::string text;
    bool numbered;
    std::uint64_t declined_page;
    std::size_t first_row;  // of the text rows, from 0
    std::vector<Expected> rows;
  } cases[] = {
      {"numbered", "a\n" + long_line + "\nb", true, 0, 0,
       {{"0001: a", 6, 1, false},
        {"0002: " + long_line.substr(0, 499), 6, 2, false},
        {"0003: " + long_line.substr(0, 499), 6, 2, true},
        {"0004: " + long_line.substr(0, 202), 6, 2, true},
        {"0005: b", 6, 3, false}}},
      {"not numbered", "a\n" + long_line + "\n", false, 0, 0,
       {{"a", 0, 1, false},
        {long_line.substr(0, 499), 0, 2, false},
        {long_line.substr(0, 499), 0, 2, true},
        {long_line.substr(0, 202), 0, 2, true}}},
      // The line end right after a full piece ends that piece's line.
      {"exactly a piece", std::string(499, 'x') + "\nb\n", false, 0, 0,
       {{std::string(499, 'x'), 0, 1, false}, {"b", 0, 2, false}}},
      {"past 9999", tens_of_thousands, true, 0, 9999, {{"10000: y", 7, 10000, false}}},
      // Page 1 holds line 1's two pieces and lines 2 to 49.
      {"after a page left out", after_long, true, 1, 0,
       {{"0051: l50", 6, 50, false}, {"0052: l51", 6, 51, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RowRecorder::Row> text_rows;
    for (const RowRecorder::Row& row : recorded_rows(c.text, c.numbered, c.declined_page)) {
      if (row.facts.kind == RowKind::text) text_rows.push_back(row);
    }
    ASSERT_GE(text_rows.size(), c.first_row + c.rows.size());
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const RowRecorder::Row& got = text_rows[c.first_row + r];
      const Expected& want = c.rows[r];
      EXPECT_EQ(got.bytes, want.bytes) << r;
      EXPECT_EQ(got.facts.text_start, want.text_start) << r;
      EXPECT_EQ(got.facts.line, want.line) << r;
      EXPECT_EQ(got.facts.continues, want.continues) << r;
    }
  }
}

}  // namespace
}  // namespace vellumix
