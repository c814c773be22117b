// The contents sheet (--toc), read back with poppler: every file of the
// run with its lines, first page and pages as the footer numbers them,
// before the files or after them; a file that cannot be opened listed as
// such; not counted in "page N of M" nor by --pages; whole sheets with
// two pages a sheet; after the files for standard input; an outline entry.

#include <map>
#include <regex>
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

// The sheet each link of a PDF's page goes to (from 1), in the order of
// the links, read from qpdf's uncompressed copy.
std::vector<int> link_targets(const std::string& pdf, const std::string& qdf, int page) {
  read_with("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf});
  const std::string text = e2e::read_file(qdf);
  // "%% Page N" stands before each page's object.
  std::map<std::string, int> page_of;
  static const std::regex page_rule(R"(%% Page (\d+)\n(?:%%[^\n]*\n)*(\d+) 0 obj)");
  for (std::sregex_iterator it(text.begin(), text.end(), page_rule), end; it != end; ++it) {
    page_of[(*it)[2]] = std::stoi((*it)[1]);
  }
  // The page's /Annots array object, and the links in it.
  std::vector<int> targets;
  const std::size_t at = text.find("%% Page " + std::to_string(page) + "\n");
  if (at == std::string::npos) return targets;
  std::smatch annots;
  const std::string rest = text.substr(at, 2000);
  if (!std::regex_search(rest, annots, std::regex(R"(/Annots (\d+) 0 R)"))) return targets;
  std::smatch array;
  if (!std::regex_search(text, array, std::regex("\n" + annots[1].str() + R"( 0 obj\n\[([^\]]*)\])"))) {
    return targets;
  }
  const std::string refs = array[1];
  static const std::regex ref(R"((\d+) 0 R)");
  for (std::sregex_iterator it(refs.begin(), refs.end(), ref), end; it != end; ++it) {
    std::smatch dest;
    const std::regex object("\n" + (*it)[1].str() + R"( 0 obj\n<<[^]*?/Dest \[\s*(\d+) 0 R)");
    if (std::regex_search(text, dest, object)) targets.push_back(page_of[dest[1]]);
  }
  return targets;
}

// Each entry of a file with pages links to the file's first sheet; the
// one that could not be opened links nowhere.
TEST_F(ContentsTest, EntriesLinkToTheirFilesFirstSheets) {
  SKIP_WITHOUT("qpdf");
  print({"--toc", "--printer=links.pdf", "one.txt", "gone.txt", "two.txt"});
  EXPECT_EQ(link_targets(path("links.pdf"), path("q.pdf"), 1), (std::vector<int>{2, 5}));
  print_ok({"--toc=end", "--nup=2", "--printer=end.pdf", "one.txt", "two.txt"});
  EXPECT_EQ(link_targets(path("end.pdf"), path("q2.pdf"), 3), (std::vector<int>{1, 2}));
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
