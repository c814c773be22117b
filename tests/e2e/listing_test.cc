// What reaches the paper: the printed listing of real files compared byte
// for byte with the listing they should give.

#include <cstdio>

#include "sandbox.h"

namespace e2e {
namespace {

using namespace std::string_literals;
using ListingTest = Sandbox;

std::string with_stamps(std::string listing, const Stamps& stamps) {
  for (std::size_t at; (at = listing.find("MM/DD/YY at HH:MM:SS")) != std::string::npos;) {
    listing.replace(at, 20, stamps.date + " at " + stamps.time);
  }
  return listing;
}

// A hand-written expected listing: the header block, numbering and the tab
// rule at spacing 4 (a tab at column 3 or 7 gives 5 blanks), CR LF read as
// a line end, the closing form feed.
TEST_F(ListingTest, SmallCFileMatchesItsHandWrittenListing) {
  write_file("hello.c", fixture("hello.c"));
  Outcome outcome = run({"hello.c"});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, announcement("HELLO.C"));
  std::string printed = printer();
  std::optional<Stamps> stamps = stamps_at(printed, 0, "HELLO.C");
  ASSERT_TRUE(stamps) << "no stamps in the first header: " << printed.substr(0, 80);
  EXPECT_TRUE(stamps->date == date_stamp_of(outcome.started) ||
              stamps->date == date_stamp_of(outcome.ended));
  EXPECT_TRUE(SameBytes(printed, with_stamps(fixture("hello.c.lst"), *stamps)));
  // The listing builder the other tests rely on agrees with the hand.
  EXPECT_TRUE(SameBytes(
      joined(pages_of_file({"HELLO.C", 4, fixture("hello.c")}, {}, {"MM/DD/YY", "HH:MM:SS"}), 1),
      fixture("hello.c.lst")));
}

// 50 lines a page; a form feed closes every page, the last one included.
TEST_F(ListingTest, PagesBreakAfterFiftyLines) {
  for (int count : {1, 49, 50, 51, 100, 101}) {
    SCOPED_TRACE(std::to_string(count) + " lines");
    write_file("lines.txt", lines_text(count));
    Outcome outcome = run({"lines.txt"});
    EXPECT_EQ(outcome.exit_status, 0);
    std::string printed = printer();
    std::vector<PrintedFile> files = {{"LINES.TXT", 8, lines_text(count)}};
    EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
    std::size_t form_feeds = 0;
    for (char c : printed) form_feeds += c == '\f';
    EXPECT_EQ(form_feeds, static_cast<std::size_t>((count + 49) / 50));
  }
}

// The title is the base name (8) and extension (dot and 3) of the last path
// part; the extension picks the tab spacing.
TEST_F(ListingTest, NameGivesTitleAndTabSpacing) {
  struct Case {
    std::string name;
    std::string title;
    int tab_width;
  };
  const Case cases[] = {
      {"t.c", "T.C", 4},
      {"T.H", "T.H", 4},
      {"unit.pas", "UNIT.PAS", 4},
      {"x.prg", "X.PRG", 4},
      {"boot.asm", "BOOT.ASM", 6},
      {"boot.asmx", "BOOT.ASM", 6},
      {"Makefile", "MAKEFILE", 8},
      {"main.cpp", "MAIN.CPP", 8},
      {"verylongname.paste", "VERYLONG.PAS", 4},
      {"src.v2/Makefile", "MAKEFILE", 8},
      {".profile", ".PRO", 8},
      {"foo.", "FOO.", 8},
      {"caf\xc3\xa9.c", "CAF\xc3\xa9.C", 4},
  };
  const std::string text = "\tA\na\tB\nab\tC\nabc\tD\nabcde\tF\nabcdefg\tH\nx\t\ty\nab\0\tz\n"s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(c.name, text);
    Outcome outcome = run({c.name});
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.out, announcement(c.title));
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({{c.title, c.tab_width, text}}, {}, printed, outcome)));
  }
}

// How the bytes of a file become printed lines, each case with the lines it
// must print (numbered 0001 on, in one page).
TEST_F(ListingTest, BytesBecomePrintedLines) {
  struct Case {
    std::string what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"lone CR ends a line", "abc\rdef\n", {"abc", "def"}},
      {"old Mac file", "one\rtwo\rthree\r", {"one", "two", "three"}},
      {"CR LF is one line end", "one\r\ntwo\r\n", {"one", "two"}},
      {"last line without end", "one\ntwo", {"one", "two"}},
      {"NUL is dropped", "ab\0cd\n"s, {"abcd"}},
      {"Ctrl-Z ends the file", "one\ntwo\x1athree\n", {"one", "two"}},
      {"empty lines", "\n\n\n", {"", "", ""}},
      {"other bytes unchanged", "a\fb\x01\x7f\xe9\n", {"a\fb\x01\x7f\xe9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("bytes.txt", c.bytes);
    Outcome outcome = run({"bytes.txt"});
    EXPECT_EQ(outcome.exit_status, 0);
    std::string printed = printer();
    std::optional<Stamps> stamps = stamps_at(printed, 0, "BYTES.TXT");
    ASSERT_TRUE(stamps);
    EXPECT_TRUE(SameBytes(printed, joined(pages_of_lines("BYTES.TXT", c.lines, {}, *stamps), 1)));
  }
}

// A read takes at most 499 characters, so a longer line prints in numbered
// pieces; a line end right after a full piece belongs to that piece.
TEST_F(ListingTest, LongLinesPrintInPiecesOf499) {
  auto letters = [](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    return text;
  };
  struct Case {
    std::size_t length;
    std::string line_end;
    std::vector<std::size_t> pieces;
  };
  const Case cases[] = {
      {498, "\n", {498}},         {499, "\n", {499}},      {499, "\r\n", {499}},
      {500, "\n", {499, 1}},      {600, "\n", {499, 101}}, {998, "\n", {499, 499}},
      {999, "\n", {499, 499, 1}}, {499, "\r", {499}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " characters");
    std::string line = letters(c.length);
    write_file("long.txt", line + c.line_end + "next\n");
    Outcome outcome = run({"long.txt"});
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t piece : c.pieces) {
      lines.push_back(line.substr(at, piece));
      at += piece;
    }
    lines.push_back("next");
    std::string printed = printer();
    std::optional<Stamps> stamps = stamps_at(printed, 0, "LONG.TXT");
    ASSERT_TRUE(stamps);
    EXPECT_TRUE(SameBytes(printed, joined(pages_of_lines("LONG.TXT", lines, {}, *stamps), 1)));
  }
}

// Tabs expand fully however long the result: 700 tabs at spacing 8 are a
// piece of 499 tabs and one of 201 tabs and the text.
TEST_F(ListingTest, TabsExpandWithoutLimit) {
  write_file("tabs.txt", std::string(700, '\t') + "end\n");
  Outcome outcome = run({"tabs.txt"});
  EXPECT_EQ(outcome.exit_status, 0);
  std::string printed = printer();
  std::optional<Stamps> stamps = stamps_at(printed, 0, "TABS.TXT");
  ASSERT_TRUE(stamps);
  std::vector<std::string> lines = {std::string(499 * 8, ' '), std::string(201 * 8, ' ') + "end"};
  EXPECT_TRUE(SameBytes(printed, joined(pages_of_lines("TABS.TXT", lines, {}, *stamps), 1)));
}

// A large CR LF file: pairs fall on every read-buffer boundary of any size
// not a multiple of 3, line numbers pass 65535 and page numbers pass 999.
TEST_F(ListingTest, LargeFileKeepsCountingAndReadsCrLfAcrossBuffers) {
  const int count = 200000;
  std::string text;
  for (int i = 0; i < count; ++i) text += "x\r\n";
  write_file("big.txt", text);
  Outcome outcome = run({"big.txt"});
  EXPECT_EQ(outcome.exit_status, 0);
  std::string printed = printer();
  std::vector<PrintedFile> files = {{"BIG.TXT", 8, text}};
  EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
  EXPECT_NE(printed.find("\r\n65535: x\r\n65536: x\r\n"), std::string::npos);
  EXPECT_NE(printed.find("\r\n200000: x\r\n"), std::string::npos);
  EXPECT_NE(printed.find("Page: 1000\r\n"), std::string::npos);
  EXPECT_EQ(printed.find("\r\r"), std::string::npos);
}

// Files of sizes about the 64 KiB read, in one run, each listed whole to
// its last byte: a file read in one read ends there as surely as one read
// in many.
TEST_F(ListingTest, FilesAboutTheReadSizeAreListedToTheirLastByte) {
  std::string line_source;
  for (int i = 0; line_source.size() < 140000; ++i) line_source += "line " + std::to_string(i) + "\tx\n";
  std::vector<std::string> args;
  std::vector<PrintedFile> files;
  for (std::size_t size : {1u, 4095u, 65535u, 65536u, 65537u, 131072u}) {
    const std::string name = "f" + std::to_string(size) + ".txt";
    std::string text = line_source.substr(0, size);
    text.back() = 'z';  // the last byte a line's own, with no line end after it
    write_file(name, text);
    args.push_back(name);
    std::string title = "F" + std::to_string(size);
    title = title.substr(0, 8) + ".TXT";
    files.push_back({title, 8, text});
  }
  Outcome outcome = run(args);
  EXPECT_EQ(outcome.exit_status, 0);
  const std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
}

// A file that went through two CR LF conversions ends every line in
// CR CR LF: single-spaced, not with an empty line after each line, also
// where a line end straddles the 64 KiB read buffer.
TEST_F(ListingTest, DoublyConvertedLineEndsPrintSingleSpaced) {
  std::string text;
  int lines = 0;
  for (; text.size() < 3 * 65536; ++lines) text += "line " + std::to_string(lines) + "\r\r\n";
  text += "tail\r\r\r\nend\r\r\n";
  write_file("dos.txt", text);
  Outcome outcome = run({"dos.txt"});
  EXPECT_EQ(outcome.exit_status, 0);
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"DOS.TXT", 8, text}}, {}, printed, outcome)));
  EXPECT_EQ(printed.find(": \r\n0"), std::string::npos) << "an empty line between lines";
  EXPECT_NE(printed.find("tail\r\n" + std::to_string(lines + 2) + ": \r\n"), std::string::npos);
  EXPECT_NE(printed.find(std::to_string(lines + 3) + ": end\r\n\f"), std::string::npos);
}

// The stamps are the local time of the run: with a zone 14 hours ahead of
// UTC, a program using UTC shows another hour, mostly another day.
TEST_F(ListingTest, StampsShowLocalTime) {
  write_file("a.c", "x\n");
  Command command = this->command({"a.c"});
  command.env = environment_with({{"VELLUMIX_PRINTER", printer_path()}, {"TZ", "VLX-14"}});
  Outcome outcome = e2e::run(command);
  EXPECT_EQ(outcome.exit_status, 0);
  std::optional<Stamps> stamps = stamps_at(printer(), 0, "A.C");
  ASSERT_TRUE(stamps);
  auto key = [](std::time_t when) {  // YYMMDDHHMMSS in that zone
    when += 14 * 3600;
    std::tm t{};
    gmtime_r(&when, &t);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d", t.tm_year % 100, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return std::string(text);
  };
  const std::string& d = stamps->date;
  const std::string& t = stamps->time;
  std::string stamped = d.substr(6, 2) + d.substr(0, 2) + d.substr(3, 2) + t.substr(0, 2) +
                        t.substr(3, 2) + t.substr(6, 2);
  EXPECT_LE(key(outcome.started), stamped);
  EXPECT_LE(stamped, key(outcome.ended));
}

}  // namespace
}  // namespace e2e
