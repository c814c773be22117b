#include "listing/print_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace vellumix
