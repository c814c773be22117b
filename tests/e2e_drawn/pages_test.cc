// --pages and --title in drawn documents, read back with poppler: the
// sheets show exactly the pages asked for, row for row as the raw listing
// of the same run has them, continued sheets included.

#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

using DrawnPagesTest = DrawnTest;

std::string lines_of(const std::string& stem, int count, int long_from = 0, int long_to = -1) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += stem + " " + std::to_string(i);
    if (i >= long_from && i <= long_to) text += " " + std::string(400, 'x');
    text += "\n";
  }
  return text;
}

bool shows(const std::string& text, const std::string& row) {
  return text.find(row + "\n") != std::string::npos;
}

// A.C has 3 pages, its second of lines long enough to go on over several
// sheets; B.TXT has 2. Pages 2 and 4 of the run are A.C's second and
// B.TXT's first.
TEST_F(DrawnPagesTest, OnlyTheAskedPagesAreDrawnWithTheirContinuedSheets) {
  SKIP_WITHOUT("pdftotext", "pdfinfo", "fc-list");
  write_file("A.C", lines_of("alpha", 120, 51, 100));
  write_file("B.TXT", lines_of("beta", 60));
  const std::vector<std::string> args = {"--pages=2,4", "A.C", "B.TXT"};
  expect_rows_match(args, "out.pdf", Encoding::utf8, 80);

  const std::string pdf = path("out.pdf");
  const int sheets = page_count(pdf);
  EXPECT_GT(sheets, 3) << "page 2's long lines take continued sheets";
  const std::string text = output_of("pdftotext", {"-raw", pdf, "-"});
  for (const char* row : {"0051: alpha 51", "0001: beta 1", "0050: beta 50"}) {
    EXPECT_TRUE(text.find(row) != std::string::npos) << row;
  }
  for (const char* row : {"0050: alpha 50", "0101: alpha 101", "0051: beta 51"}) {
    EXPECT_FALSE(shows(text, row)) << row << " is on a page not asked for";
  }
  std::vector<OutlineEntry> entries = outline(pdf);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "A.C");
  EXPECT_EQ(entries[0].page, 1);
  EXPECT_EQ(entries[1].title, "B.TXT");
  EXPECT_EQ(entries[1].page, sheets);
}

TEST_F(DrawnPagesTest, PagesPastTheEndDrawNoDocumentAndSaySo) {
  write_file("A.C", lines_of("alpha", 60));
  e2e::Outcome outcome = print({"--pages=3-", "--printer=out.pdf", "A.C"});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_NE(outcome.err.find("vellumix: --pages=3-: the run has 2 pages\n"), std::string::npos)
      << outcome.err;
  EXPECT_FALSE(exists("out.pdf"));
}

// Drawn pages hold 50 of the file's lines, a long line one of them, and
// --pages and the footer count those pages: 50 lines, one of 1200
// characters, are one drawn page (the raw listing's numbered pieces make
// two of it), numbered 0001 to 0050.
TEST_F(DrawnPagesTest, PagesCountTheFilesLines) {
  SKIP_WITHOUT("pdftotext");
  std::string text;
  for (int i = 1; i <= 50; ++i) {
    text += (i == 3 ? std::string(1200, 'x') : "line " + std::to_string(i)) + "\n";
  }
  write_file("A.C", text);
  print_ok({"--footer=full", "--printer=out.pdf", "A.C"});
  const std::string shown = output_of("pdftotext", {"-raw", path("out.pdf"), "-"});
  EXPECT_NE(shown.find("page 1 of 1"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Page: 002"), std::string::npos);
  EXPECT_NE(shown.find("0050: line 50"), std::string::npos);
  EXPECT_NE(shown.find("0004: line 4"), std::string::npos);
  const e2e::Outcome past = print({"--pages=2", "--printer=past.pdf", "A.C"});
  EXPECT_NE(past.err.find("vellumix: --pages=2: the run has 1 page\n"), std::string::npos)
      << past.err;
  print_ok({"--format=raw", "--printer=out.prn", "A.C"});
  const std::string raw = e2e::read_file(path("out.prn"));
  EXPECT_NE(raw.find("Page: 002"), std::string::npos);
  EXPECT_NE(raw.find("0052: line 50"), std::string::npos);
}

TEST_F(DrawnPagesTest, TitleIsDrawnInEveryHeaderAsGiven) {
  SKIP_WITHOUT("pdftotext");
  write_file("A.C", lines_of("alpha", 60));
  const std::string title = "Nightly \"7\" \xc3\xa9tape";
  print_ok({"--title=" + title, "--printer=out.pdf", "A.C"});
  const std::string text = output_of("pdftotext", {"-raw", path("out.pdf"), "-"});
  const std::string header = "Printout of \"" + title + "\"";
  const std::size_t first = text.find(header);
  ASSERT_NE(first, std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find(header, first + 1), std::string::npos) << "not on the second sheet";
  EXPECT_EQ(text.find("Printout of \"A.C\""), std::string::npos);
}

}  // namespace
}  // namespace drawn
