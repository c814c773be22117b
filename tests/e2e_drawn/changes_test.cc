// Changes in the margin, in a git repository the test makes: bars beside
// the rows of lines changed or added since a revision and a mark between
// the rows where lines were removed, read back from the PDF's content as
// the paths they are and placed against poppler's word boxes; the text
// copies as itself; the footer names the revision; files outside a work
// tree and a missing git are one line each on standard error.

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

// A filled rectangle of a sheet's margin marks, from the sheet's top.
struct Rect {
  double x, top, width, height;
};

// The margin marks of each page: the rectangles of the path filled in
// the marks' gray, from qpdf's uncompressed copy.
std::vector<std::vector<Rect>> margin_marks(const std::string& pdf, const std::string& qdf,
                                            const std::vector<BoxPage>& pages) {
  read_with("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf});
  std::vector<std::vector<Rect>> marks;
  std::istringstream in(e2e::read_file(qdf));
  static const std::regex rect(R"(([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) re)");
  std::string line;
  bool in_marks = false;
  while (std::getline(in, line)) {
    if (line.rfind("%% Contents for page ", 0) == 0) marks.emplace_back();
    if (line == "q 0.4 g") in_marks = true;
    if (line == "f Q") in_marks = false;
    std::smatch m;
    if (in_marks && !marks.empty() && std::regex_match(line, m, rect)) {
      const double height = pages.at(marks.size() - 1).height;
      const double h = std::stod(m[4]);
      marks.back().push_back(Rect{std::stod(m[1]), height - std::stod(m[2]) - h, std::stod(m[3]), h});
    }
  }
  return marks;
}

// The line-number word ("0003:") of a page.
const Word* number_word(const BoxPage& page, int line) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d:", line);
  for (const Word& word : page.words) {
    if (word.text == text) return &word;
  }
  return nullptr;
}

class ChangesTest : public DrawnTest {
 protected:
  void git(const std::vector<std::string>& args) const {
    e2e::Command command;
    command.program = drawn::tool_path("git");
    command.args = {"-c", "user.name=t", "-c", "user.email=t@example.org", "-C", path("repo")};
    command.args.insert(command.args.end(), args.begin(), args.end());
    command.env = e2e::environment_with({{"HOME", dir()}, {"GIT_CONFIG_NOSYSTEM", "1"}});
    command.cwd = dir();
    const e2e::Outcome outcome = e2e::run(command);
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err << outcome.start_error;
  }

  // The program, git seeing no repository above the sandbox.
  e2e::Outcome print_in_repo(const std::vector<std::string>& args, const std::string& path_env = "") const {
    e2e::Command command = this->command(args);
    const std::string parent = dir().substr(0, dir().find_last_of('/'));
    std::map<std::string, std::optional<std::string>> env = {
        {"VELLUMIX_PRINTER", printer_path()}, {"PAPERSIZE", std::nullopt},
        {"LC_ALL", std::nullopt}, {"HOME", dir()}, {"GIT_CEILING_DIRECTORIES", parent}};
    if (!path_env.empty()) env["PATH"] = path_env;
    command.env = e2e::environment_with(env);
    return e2e::run(command);
  }

  void SetUp() override {
    DrawnTest::SetUp();
    if (drawn::tool_path("git").empty()) GTEST_SKIP() << "git is not installed";
    std::string text;
    for (int k = 1; k <= 60; ++k) text += "line " + std::to_string(k) + "\n";
    write_file("repo/f.txt", text);
    ASSERT_NO_FATAL_FAILURE(git({"init", "-q"}));
    ASSERT_NO_FATAL_FAILURE(git({"add", "f.txt"}));
    ASSERT_NO_FATAL_FAILURE(git({"commit", "-q", "-m", "first"}));
    // Line 3 changed, 10 to 12 removed, one added after 20 (now line 18),
    // 55 changed (now 53, on the second page).
    std::string edited;
    for (int k = 1; k <= 60; ++k) {
      if (k >= 10 && k <= 12) continue;
      edited += k == 3 ? "changed 3\n" : k == 55 ? "changed 55\n" : "line " + std::to_string(k) + "\n";
      if (k == 20) edited += "added after 20\n";
    }
    write_file("repo/f.txt", edited);
    write_file("plain.txt", "not in a repository\n");
  }
};

TEST_F(ChangesTest, BarsBesideChangedRowsAndAMarkWhereLinesWereRemoved) {
  SKIP_WITHOUT("pdftotext", "qpdf");
  const e2e::Outcome outcome = print_in_repo({"--footer=none", "--changes", "--printer=out.pdf", "repo/f.txt"});
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(outcome.err.find("--changes"), std::string::npos) << outcome.err;
  const std::vector<BoxPage> pages = bbox_pages(path("out.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  const std::vector<std::vector<Rect>> marks = margin_marks(path("out.pdf"), path("q.pdf"), pages);
  ASSERT_EQ(marks.size(), 2u);
  // Bars: as high as a row, left of its line number, level with it.
  auto bar_beside = [&](std::size_t page, int line) {
    const Word* number = number_word(pages[page], line);
    if (!number) return ::testing::AssertionFailure() << "no line " << line;
    const double middle = (number->y0 + number->y1) / 2;
    for (const Rect& r : marks[page]) {
      if (r.height > (number->y1 - number->y0) * 0.7 && r.top < middle && middle < r.top + r.height &&
          r.x + r.width <= number->x0) {
        return ::testing::AssertionSuccess();
      }
    }
    return ::testing::AssertionFailure() << "no bar beside line " << line;
  };
  EXPECT_TRUE(bar_beside(0, 3));
  EXPECT_TRUE(bar_beside(0, 18));
  EXPECT_TRUE(bar_beside(1, 53));
  EXPECT_FALSE(bar_beside(0, 4));
  EXPECT_FALSE(bar_beside(0, 17));
  // The removal: a flat mark between the rows of lines 9 and 10.
  const Word* nine = number_word(pages[0], 9);
  const Word* ten = number_word(pages[0], 10);
  ASSERT_TRUE(nine && ten);
  int flat = 0;
  for (const Rect& r : marks[0]) {
    if (r.height < (nine->y1 - nine->y0) / 2) {
      ++flat;
      const double middle = r.top + r.height / 2;
      EXPECT_GT(middle, (nine->y0 + nine->y1) / 2);
      EXPECT_LT(middle, (ten->y0 + ten->y1) / 2);
      EXPECT_LT(r.x + r.width, ten->x0);
    }
  }
  EXPECT_EQ(flat, 1);
  EXPECT_EQ(marks[0].size(), 3u);
  EXPECT_EQ(marks[1].size(), 1u);
  // The marks are no text: the rows copy as themselves.
  const std::string text = output_of("pdftotext", {"-layout", path("out.pdf"), "-"});
  EXPECT_NE(text.find("0003: changed 3\n"), std::string::npos);
  EXPECT_NE(text.find("0018: added after 20\n"), std::string::npos);
}

TEST_F(ChangesTest, TheFooterNamesTheRevisionAndPostScriptHasTheMarks) {
  SKIP_WITHOUT("pdftotext");
  ASSERT_NO_FATAL_FAILURE(git({"commit", "-q", "-a", "-m", "second"}));
  write_file("repo/f.txt", "first line changed\n");  // against the second commit
  e2e::Outcome outcome = print_in_repo({"--footer=full", "--changes=HEAD~1", "--printer=out.pdf", "repo/f.txt"});
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  e2e::Command rev;
  rev.program = drawn::tool_path("git");
  rev.args = {"-C", path("repo"), "rev-parse", "--short", "HEAD~1"};
  rev.env = e2e::environment_with({{"HOME", dir()}});
  rev.cwd = dir();
  std::string short_name = e2e::run(rev).out;
  ASSERT_FALSE(short_name.empty());
  short_name.pop_back();
  const std::string text = output_of("pdftotext", {"-layout", path("out.pdf"), "-"});
  EXPECT_NE(text.find("changes since " + short_name), std::string::npos) << text;
  // PostScript draws them too: the file is one line now, in place of all
  // it had, a change, and one bar.
  outcome = print_in_repo({"--changes", "--printer=out.ps", "repo/f.txt"});
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  const std::string ps = e2e::read_file(path("out.ps"));
  std::size_t fills = 0;
  for (std::size_t at = ps.find("rectfill"); at != std::string::npos; at = ps.find("rectfill", at + 1)) ++fills;
  EXPECT_EQ(fills, 1u);
}

// The hunks alone: each with its context, its own line numbers and a rule
// over the first row after lines left out; a page with no line of a hunk
// takes no sheet, and the footer still says the page of the listing.
TEST_F(ChangesTest, TheHunksAloneWithTheirContext) {
  SKIP_WITHOUT("pdftotext", "qpdf");
  const e2e::Outcome outcome =
      print_in_repo({"--footer=full", "--changes-only=1", "--printer=only.pdf", "repo/f.txt"});
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  const std::string text = output_of("pdftotext", {"-layout", path("only.pdf"), "-"});
  std::vector<std::string> numbers;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 5 && line[4] == ':' && line.find_first_not_of("0123456789") == 4) {
      numbers.push_back(line.substr(0, 4));
    }
  }
  // Line 3 with one line each side, the removal after 9 with lines 9 and
  // 10, the line added at 18, and on the second page the change at 53.
  const std::vector<std::string> expected = {"0002", "0003", "0004", "0009", "0010", "0017",
                                             "0018", "0019", "0052", "0053", "0054"};
  EXPECT_EQ(numbers, expected) << text;
  EXPECT_NE(text.find("page 1 of 2"), std::string::npos);
  EXPECT_NE(text.find("page 2 of 2"), std::string::npos);
  // The rules: before 9 and 17 on the first sheet, none on the second
  // (its first hunk starts under the header).
  const std::vector<BoxPage> pages = bbox_pages(path("only.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  const std::vector<std::vector<Rect>> marks = margin_marks(path("only.pdf"), path("q.pdf"), pages);
  int rules = 0;
  for (const Rect& r : marks.at(0)) rules += r.width > 100 ? 1 : 0;
  EXPECT_EQ(rules, 2);
  // A page none of whose lines is in a hunk takes no sheet: only line 53,
  // on the second page, changed since the last commit.
  ASSERT_NO_FATAL_FAILURE(git({"commit", "-q", "-a", "-m", "second"}));
  std::string again = e2e::read_file(path("repo/f.txt"));
  again.replace(again.find("changed 55"), 10, "again 55");
  write_file("repo/f.txt", again);
  print_in_repo({"--footer=full", "--changes-only=0", "--printer=zero.pdf", "repo/f.txt"});
  const std::string zero = output_of("pdftotext", {"-layout", path("zero.pdf"), "-"});
  EXPECT_EQ(bbox_pages(path("zero.pdf")).size(), 1u);
  EXPECT_NE(zero.find("0053: again 55"), std::string::npos) << zero;
  EXPECT_NE(zero.find("page 2 of 2"), std::string::npos) << zero;
}

// Two commits: the file as it is in the second, marked with what changed
// from the first; what the work tree has since is not shown.
TEST_F(ChangesTest, BetweenTwoCommitsTheFileAsInTheSecond) {
  SKIP_WITHOUT("pdftotext", "qpdf");
  ASSERT_NO_FATAL_FAILURE(git({"commit", "-q", "-a", "-m", "second"}));
  write_file("repo/f.txt", "not committed\n");
  const e2e::Outcome outcome =
      print_in_repo({"--footer=full", "--changes=HEAD~1..HEAD", "--printer=two.pdf", "repo/f.txt"});
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  const std::string text = output_of("pdftotext", {"-layout", path("two.pdf"), "-"});
  EXPECT_EQ(text.find("not committed"), std::string::npos);
  EXPECT_NE(text.find("0003: changed 3"), std::string::npos);
  EXPECT_NE(text.find("changes "), std::string::npos);
  EXPECT_NE(text.find(".."), std::string::npos);
  const std::vector<BoxPage> pages = bbox_pages(path("two.pdf"));
  const std::vector<std::vector<Rect>> marks = margin_marks(path("two.pdf"), path("q.pdf"), pages);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].size(), 3u);
  EXPECT_EQ(marks[1].size(), 1u);
  // A file the second revision does not have cannot be opened.
  write_file("repo/later.txt", "x\n");
  const e2e::Outcome missing =
      print_in_repo({"--changes=HEAD~1..HEAD", "--printer=missing.pdf", "repo/later.txt"});
  EXPECT_EQ(missing.exit_status, 2) << missing.err;
}

TEST_F(ChangesTest, FilesOutsideAWorkTreeAndNoGit) {
  e2e::Outcome outcome = print_in_repo({"--changes", "--printer=out.pdf", "plain.txt", "repo/f.txt"});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_NE(outcome.err.find("vellumix: --changes: plain.txt: not in a git work tree; printed "
                             "without change marks\n"),
            std::string::npos)
      << outcome.err;
  EXPECT_TRUE(exists("out.pdf"));
  // An untracked file is all new: every row has its bar.
  write_file("repo/new.txt", "a\nb\n");
  outcome = print_in_repo({"--changes", "--printer=new.pdf", "repo/new.txt"}, "");
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  if (drawn::missing_tools({"qpdf", "pdftotext"}).empty()) {
    const std::vector<BoxPage> pages = bbox_pages(path("new.pdf"));
    const std::vector<std::vector<Rect>> marks = margin_marks(path("new.pdf"), path("q.pdf"), pages);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].size(), 2u);
  }
  // No git on PATH: said once, and every file printed.
  outcome = print_in_repo({"--changes", "--printer=nogit.pdf", "plain.txt", "repo/f.txt"}, "/nonexistent");
  EXPECT_EQ(outcome.exit_status, 0);
  const std::string line = "vellumix: --changes: git cannot be run (No such file or directory); "
                           "files are printed without change marks\n";
  EXPECT_NE(outcome.err.find(line), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find(line), outcome.err.rfind(line));
  EXPECT_TRUE(exists("nogit.pdf"));
  // A revision that would be an option of git's is refused.
  outcome = print_in_repo({"--changes=--output=x", "--printer=bad.pdf", "repo/f.txt"});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_FALSE(exists("bad.pdf"));
}

}  // namespace
}  // namespace drawn
