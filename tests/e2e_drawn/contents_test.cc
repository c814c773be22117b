// The contents sheet (--toc), read back with poppler: every file of the
// run with its lines, first page and pages as the footer numbers them,
// before the files or after them; a file that cannot be opened listed as
// such; not counted in "page N of M" nor by --pages; whole sheets with
// two pages a sheet; after the files for standard input; an outline entry.

#include <sstream>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

std::string numbered(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "row " + std::to_string(k) + "\n";
  return text;
}

// The document's text a sheet at a time, words collapsed to one blank.
std::vector<std::string> sheets_of(const std::string& pdf) {
  const std::string text = output_of("pdftotext", {"-layout", pdf, "-"});
  std::vector<std::string> sheets(1);
  for (char c : text) {
    if (c == '\f') {
      sheets.emplace_back();
      continue;
    }
    std::string& s = sheets.back();
    if (c == ' ' && (s.empty() || s.back() == ' ' || s.back() == '\n')) continue;
    if (c == '\n' && !s.empty() && s.back() == ' ') s.pop_back();
    s += c;
  }
  if (sheets.back().empty()) sheets.pop_back();
  return sheets;
}

class ContentsTest : public DrawnTest {
 protected:
  void SetUp() override {
    DrawnTest::SetUp();
    write_file("one.txt", numbered(120));  // pages 1-3
    write_file("two.txt", numbered(10));   // page 4
  }
};

TEST_F(ContentsTest, BeforeTheFilesWithTheirPages) {
  SKIP_WITHOUT("pdftotext", "mutool");
  // A name that cannot be opened is status 2, the others printed.
  const e2e::Outcome outcome =
      print({"--toc", "--footer=full", "--printer=out.pdf", "one.txt", "gone.txt", "two.txt"});
  EXPECT_EQ(outcome.exit_status, 2) << outcome.err;
  const std::vector<std::string> sheets = sheets_of(path("out.pdf"));
  ASSERT_EQ(sheets.size(), 5u);
  const std::string& contents = sheets[0];
  EXPECT_EQ(contents.rfind("Contents\n", 0), 0u) << contents;
  EXPECT_NE(contents.find("File Lines Page Pages Changed\n"), std::string::npos) << contents;
  EXPECT_NE(contents.find("one.txt 120 1 3 "), std::string::npos) << contents;
  EXPECT_NE(contents.find("gone.txt cannot be opened\n"), std::string::npos) << contents;
  EXPECT_NE(contents.find("two.txt 10 4 1 "), std::string::npos) << contents;
  // The listing's pages keep their numbers: the contents is no page.
  EXPECT_NE(sheets[1].find("page 1 of 4"), std::string::npos) << sheets[1];
  EXPECT_NE(sheets[4].find("page 4 of 4"), std::string::npos) << sheets[4];
  EXPECT_EQ(contents.find("page "), std::string::npos);
  // The outline has it first, at its sheet.
  const std::vector<OutlineEntry> outline = mutool_outline(path("out.pdf"));
  ASSERT_GE(outline.size(), 3u);
  EXPECT_EQ(outline[0].title, "Contents");
  EXPECT_EQ(outline[0].page, 1);
  EXPECT_EQ(outline[1].title, "one.txt");
  EXPECT_EQ(outline[1].page, 2);
}

TEST_F(ContentsTest, AfterTheFilesAndNotAPageOfThem) {
  SKIP_WITHOUT("pdftotext");
  // --pages counts listing pages only; the contents still lists them all.
  print_ok({"--toc=end", "--pages=4", "--printer=end.pdf", "one.txt", "two.txt"});
  std::vector<std::string> sheets = sheets_of(path("end.pdf"));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_NE(sheets[0].find("row 10"), std::string::npos);
  EXPECT_EQ(sheets[1].rfind("Contents\n", 0), 0u) << sheets[1];
  EXPECT_NE(sheets[1].find("one.txt 120 1 3 "), std::string::npos);
  // Two pages a sheet: the contents has its sheet to itself.
  print_ok({"--toc", "--nup=2", "--printer=two.pdf", "one.txt", "two.txt"});
  sheets = sheets_of(path("two.pdf"));
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].find("row 1"), std::string::npos) << sheets[0];
}

TEST_F(ContentsTest, StandardInputPutsItAtTheEnd) {
  SKIP_WITHOUT("pdftotext");
  e2e::Command command = this->command({"--toc", "--footer=none", "--printer=in.pdf", "-", "two.txt"});
  command.stdin_bytes = numbered(70);
  const e2e::Outcome outcome = e2e::run(command);
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  const std::vector<std::string> sheets = sheets_of(path("in.pdf"));
  ASSERT_EQ(sheets.size(), 4u);
  EXPECT_EQ(sheets[3].rfind("Contents\n", 0), 0u) << sheets[3];
  EXPECT_NE(sheets[3].find("(standard input) 70 1 2\n"), std::string::npos) << sheets[3];
  EXPECT_NE(sheets[3].find("two.txt 10 3 1 "), std::string::npos) << sheets[3];
}

}  // namespace
}  // namespace drawn
