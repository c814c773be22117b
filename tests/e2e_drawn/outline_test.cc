// The definitions of each file in a PDF's outline, read back by MuPDF:
// nested under their file as in the file, each pointing at the top of the
// row where it starts (found again with poppler's word boxes), also when
// its body starts on the next page; none with --outline=files, and none
// from pages --pages leaves out.

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

using OutlineTest = DrawnTest;

// An outline entry as mutool shows it: its depth (0 for a file), title,
// page (from 1) and the top it points at, in points from the sheet's top
// (negative: the sheet's own top).
struct Entry {
  int depth = 0;
  std::string title;
  int page = 0;
  double top = -1;
};

std::vector<Entry> outline_entries(const std::string& pdf) {
  // One entry a line: '+' (with entries under it) or '|', a tab more for
  // each level, the title quoted, "#page=N&zoom=Z,X,Y".
  static const std::regex line_rule(R"re([|+](\t+)"(.*)"\t#page=(\d+)&zoom=[^,]*,[^,]*,(\S+))re");
  std::vector<Entry> entries;
  std::istringstream in(output_of("mutool", {"show", pdf, "outline"}));
  std::string line;
  while (std::getline(in, line)) {
    std::smatch match;
    if (!std::regex_match(line, match, line_rule)) continue;
    Entry entry;
    entry.depth = int(match[1].length()) - 1;
    entry.title = match[2];
    entry.page = std::stoi(match[3]);
    const std::string top = match[4];
    entry.top = top == "nan" ? -1 : std::stod(top);
    entries.push_back(entry);
  }
  return entries;
}

std::string shape_of(const std::vector<Entry>& entries) {
  std::string shape;
  for (const Entry& e : entries) {
    shape += std::string(std::size_t(e.depth) * 2, ' ') + e.title + " p" + std::to_string(e.page) + "\n";
  }
  return shape;
}

// The words of the first row whose top is at or below `top` on the page:
// the row a destination there shows at the top of the reader's window.
std::string row_at(const BoxPage& page, double top) {
  const Word* first = nullptr;
  for (const Word& word : page.words) {
    if (word.y0 >= top - 2 && (!first || word.y0 < first->y0)) first = &word;
  }
  if (!first) return "";
  std::vector<const Word*> row;
  for (const Word& word : page.words) {
    if (std::abs(word.y0 - first->y0) < 0.5) row.push_back(&word);
  }
  std::sort(row.begin(), row.end(), [](const Word* a, const Word* b) { return a->x0 < b->x0; });
  std::string text;
  for (const Word* word : row) text += (text.empty() ? "" : " ") + word->text;
  return text;
}

class SymbolsTest : public OutlineTest {
 protected:
  void SetUp() override {
    OutlineTest::SetUp();
    // A struct, two functions, the second one's name on the first page's
    // last line and its body on the next page, and a prototype (none).
    std::string c = "struct point {\n  int x, y;\n};\n\nint prototype(void);\n\n"
                    "static int first(int a)\n{\n  return a;\n}\n";
    for (int line = 11; line <= 48; ++line) c += "/* filler " + std::to_string(line) + " */\n";
    c += "static long\nspanning(int a,\n         int b)\n{\n  return a + b;\n}\n";
    write_file("a.c", c);
    write_file("tool.py",
               "import os\n\nclass Shape:\n    def area(self):\n        return 0\n\n"
               "    def corners(self):\n        def inner():\n            pass\n\n"
               "def main():\n    pass\n");
  }
};

TEST_F(SymbolsTest, NestedUnderTheirFileAndPointingAtTheirRows) {
  SKIP_WITHOUT("mutool", "pdftotext");
  print_ok({"--printer=out.pdf", "a.c", "tool.py"});
  const std::vector<Entry> entries = outline_entries(path("out.pdf"));
  EXPECT_EQ(shape_of(entries),
            "a.c p1\n"
            "  point p1\n"
            "  first p1\n"
            "  spanning p1\n"
            "tool.py p3\n"
            "  Shape p3\n"
            "    area p3\n"
            "    corners p3\n"
            "      inner p3\n"
            "  main p3\n");
  // Each definition's destination shows its row at the window's top.
  const std::vector<BoxPage> pages = bbox_pages(path("out.pdf"));
  const std::map<std::string, std::string> rows = {
      {"point", "0001: struct point {"},
      {"first", "0007: static int first(int a)"},
      {"spanning", "0050: spanning(int a,"},
      {"Shape", "0003: class Shape:"},
      {"area", "0004: def area(self):"},
      {"corners", "0007: def corners(self):"},
      {"inner", "0008: def inner():"},
      {"main", "0011: def main():"},
  };
  for (const Entry& entry : entries) {
    if (entry.depth == 0) continue;
    SCOPED_TRACE(entry.title);
    ASSERT_GE(entry.top, 0);
    ASSERT_LE(std::size_t(entry.page), pages.size());
    EXPECT_EQ(row_at(pages[std::size_t(entry.page - 1)], entry.top), rows.at(entry.title));
  }
}

TEST_F(SymbolsTest, FilesAloneOrThePagesPrinted) {
  SKIP_WITHOUT("mutool");
  print_ok({"--outline=files", "--printer=files.pdf", "a.c", "tool.py"});
  EXPECT_EQ(shape_of(outline_entries(path("files.pdf"))), "a.c p1\ntool.py p3\n");
  // Page 2 of the run alone: a.c's second page has no definition that
  // starts on it (spanning starts on page 1); tool.py is not printed.
  print_ok({"--pages=2-3", "--printer=part.pdf", "a.c", "tool.py"});
  EXPECT_EQ(shape_of(outline_entries(path("part.pdf"))),
            "a.c p1\ntool.py p2\n  Shape p2\n    area p2\n    corners p2\n      inner p2\n"
            "  main p2\n");
}

TEST_F(SymbolsTest, TwoPagesASheet) {
  SKIP_WITHOUT("mutool", "pdftotext");
  print_ok({"--nup=2", "--printer=two.pdf", "a.c", "tool.py"});
  const std::vector<Entry> entries = outline_entries(path("two.pdf"));
  ASSERT_EQ(entries.size(), 10u) << shape_of(entries);
  const std::vector<BoxPage> pages = bbox_pages(path("two.pdf"));
  for (const Entry& entry : entries) {
    if (entry.title != "main" && entry.title != "spanning") continue;
    SCOPED_TRACE(entry.title);
    const std::string row = row_at(pages[std::size_t(entry.page - 1)], entry.top);
    EXPECT_NE(row.find(entry.title == "main" ? "0011: def main():" : "0050: spanning(int a,"),
              std::string::npos)
        << row;
  }
}

// An outline of thousands of entries, more than the writer keeps in
// memory (its records and their titles wait in temporary files): every
// entry read back in order, at its depth, with its title whole, and a
// class whose entries end long after it began followed by its sibling.
TEST_F(OutlineTest, ThousandsOfDefinitionsEachInItsPlace) {
  SKIP_WITHOUT("mutool", "pdftotext");
  const int functions = 1500, methods = 900;
  auto long_name = [](const char* kind, int i) {
    return std::string(kind) + "_with_a_name_long_enough_to_fill_the_titles_" + std::to_string(i);
  };
  std::string c;
  for (int i = 0; i < functions; ++i) c += "static int " + long_name("function", i) + "(int a)\n{\n  return a;\n}\n";
  write_file("many.c", c);
  std::string py = "class Big:\n";
  for (int i = 0; i < methods; ++i) py += "    def " + long_name("method", i) + "(self):\n        pass\n";
  py += "\ndef after():\n    pass\n";
  write_file("many.py", py);
  print_ok({"--printer=many.pdf", "many.c", "many.py"});

  const std::vector<Entry> entries = outline_entries(path("many.pdf"));
  std::string expected = "many.c\n";
  for (int i = 0; i < functions; ++i) expected += "  " + long_name("function", i) + "\n";
  expected += "many.py\n  Big\n";
  for (int i = 0; i < methods; ++i) expected += "    " + long_name("method", i) + "\n";
  expected += "  after\n";
  std::string shape;
  int page = 1;
  for (const Entry& e : entries) {
    shape += std::string(std::size_t(e.depth) * 2, ' ') + e.title + "\n";
    EXPECT_GE(e.page, page) << e.title;
    page = e.page;
  }
  EXPECT_EQ(shape, expected);
  // The last method and the definition after the class point at their rows.
  const std::vector<BoxPage> pages = bbox_pages(path("many.pdf"));
  ASSERT_GE(entries.size(), 2u);
  for (std::size_t k : {entries.size() - 2, entries.size() - 1}) {
    const Entry& entry = entries[k];
    ASSERT_LE(std::size_t(entry.page), pages.size());
    const std::string row = row_at(pages[std::size_t(entry.page - 1)], entry.top);
    EXPECT_NE(row.find("def " + entry.title), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace drawn
