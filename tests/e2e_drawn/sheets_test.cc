// How drawn pages fill their sheets, as users see them in the documents the
// built program writes: every line has the page width after its number,
// one type size for the whole document, long lines folded at the grid's
// last column, and a page that does not fit its sheet going on to sheets
// that repeat its header, read back with poppler, qpdf and ghostscript.

#include <algorithm>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

std::string letters(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += char('a' + i % 26);
  return text;
}

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \f");
  return first == std::string::npos ? "" : rstrip(text.substr(first));
}

const Word* word_on(const BoxPage& page, const std::string& text) {
  for (const Word& word : page.words) {
    if (word.text == text) return &word;
  }
  return nullptr;
}

using SheetsTest = DrawnTest;

// A line of exactly the page width after its number fits its row whole.
TEST_F(SheetsTest, ALineOfThePageWidthIsNotFolded) {
  SKIP_WITHOUT("pdftotext");
  struct Case {
    std::vector<std::string> options;
    int width;
    std::string shown_prefix;
  } cases[] = {
      {{}, 80, "0001: "},
      {{"-n"}, 80, ""},
      {{"-w132"}, 132, "0001: "},
      {{"-w400", "--paper=a3"}, 400, "0001: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const std::string line = letters(c.width);
    write_file("WIDE.TXT", line + "\nnext\n");
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--printer=out.pdf", "WIDE.TXT"});
    print_ok(args);
    const std::vector<std::string> lines =
        text_lines(output_of("pdftotext", {"-layout", path("out.pdf"), "-"}));
    auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return trimmed(l) == c.shown_prefix + line;
    });
    ASSERT_NE(found, lines.end()) << "no row shows the whole line";
    ASSERT_NE(found + 1, lines.end());
    EXPECT_EQ(trimmed(found[1]), (c.shown_prefix.empty() ? "" : "0002: ") + std::string("next"));
  }
}

// Folded rows, full pages and pages that go on to more sheets: every word
// of every sheet is as high as every other, except the continued mark.
TEST_F(SheetsTest, EverySheetHasTheSameTypeSize) {
  SKIP_WITHOUT("pdftotext");
  std::string text;
  for (int i = 1; i <= 150; ++i) {
    text += i % 7 == 0 ? letters(300) : i == 60 ? letters(20000) : "line " + std::to_string(i);
    text += "\n";
  }
  write_file("MIXED.TXT", text);
  write_file("PLAIN.TXT", "just\nshort\nlines\n");
  print_ok({"--printer=mixed.pdf", "MIXED.TXT"});
  print_ok({"--printer=plain.pdf", "PLAIN.TXT"});

  const std::vector<BoxPage> plain = bbox_pages(path("plain.pdf"));
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_FALSE(plain[0].words.empty());
  const double height = plain[0].words[0].y1 - plain[0].words[0].y0;
  const std::vector<BoxPage> sheets = bbox_pages(path("mixed.pdf"));
  ASSERT_GT(sheets.size(), 4u);
  int continued = 0;
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    for (const Word& word : sheets[s].words) {
      if (word.text == "(continued)") {
        ++continued;
        EXPECT_LE(word.y1 - word.y0, height + 1e-3);
        continue;
      }
      EXPECT_NEAR(word.y1 - word.y0, height, 1e-3) << "sheet " << s + 1 << ": " << word.text;
    }
  }
  EXPECT_GT(continued, 0);
}

// 200 KB on one line: one numbered line (as the file has it, not the raw
// listing's pieces of 499) on one page that takes many sheets, all of it
// readable, each sheet after the first repeating its header and marked
// continued.
TEST_F(SheetsTest, AVeryLongLineGoesOnOverSheetsThatRepeatTheHeader) {
  SKIP_WITHOUT("pdftotext", "qpdf", "fc-list");
  std::string line;
  for (int i = 0; line.size() < 200 * 1000; ++i) line += "word" + std::to_string(i) + " ";
  write_file("MINIFIED.JS", line + "\n");
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-n"}}) {
    SCOPED_TRACE(options.empty() ? "numbered" : "-n");
    std::vector<std::string> args = options;
    args.push_back("MINIFIED.JS");
    const std::vector<std::vector<std::u32string>> raw = raw_rows(args, Encoding::utf8);
    ASSERT_GT(raw.size(), 3u);
    // The raw listing's first header, then the line whole.
    std::vector<std::u32string> page(raw[0].begin(), raw[0].begin() + 6);
    page.push_back(from_utf8((options.empty() ? "0001: " : "") + line));
    args.push_back("--printer=out.pdf");
    print_ok(args);
    const std::string pdf = path("out.pdf");
    e2e::Outcome check = read_with("qpdf", {"--check", pdf});
    EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
    EXPECT_TRUE(SheetsShowRows(pdf, {page}, 80, options.empty()));

    const std::vector<BoxPage> sheets = bbox_pages(pdf);
    EXPECT_GT(sheets.size(), 2 * raw.size());
    std::size_t marked = 0;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      const Word* mark = word_on(sheets[s], "(continued)");
      if (!mark) continue;
      ++marked;
      // In the grid's first cells, in its type, on the page-number row.
      const Word* label = word_on(sheets[s], "Page:");
      ASSERT_NE(label, nullptr);
      const SheetGrid grid = sheet_grid(sheets[s], 80);
      EXPECT_NEAR(mark->x0, grid.left, grid.cell_width / 4) << "sheet " << s + 1;
      EXPECT_NEAR(mark->x1 - mark->x0, 11 * grid.cell_width, grid.cell_width / 4)
          << "sheet " << s + 1;
      EXPECT_LT(mark->x1, label->x0) << "sheet " << s + 1;
      EXPECT_NEAR(mark->y1, label->y1, 0.01) << "sheet " << s + 1;
      EXPECT_NEAR(mark->y1 - mark->y0, label->y1 - label->y0, 0.01) << "sheet " << s + 1;
    }
    EXPECT_EQ(marked, sheets.size() - 1);
  }
}

// The fold mark is drawn, not written: a folded line copies as its
// characters, the pieces parted by the row break alone.
TEST_F(SheetsTest, AFoldedLineReadsWithoutTheMark) {
  SKIP_WITHOUT("pdftotext", "gs");
  // "0001: " and 76 letters, then "allo" ends the row.
  write_file("FOLD.TXT", letters(76) + "allows folding\n");
  print_ok({"--printer=out.pdf", "FOLD.TXT"});
  print_ok({"--printer=out.ps", "FOLD.TXT"});
  const std::string mark = "\u21b5";
  struct Reading {
    const char* how;
    std::string text;
  } readings[] = {
      {"pdftotext", output_of("pdftotext", {path("out.pdf"), "-"})},
      {"pdftotext -raw", output_of("pdftotext", {"-raw", path("out.pdf"), "-"})},
      {"pdftotext -layout", output_of("pdftotext", {"-layout", path("out.pdf"), "-"})},
      {"ghostscript", output_of("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                       "-sDEVICE=txtwrite", "-sOutputFile=-", path("out.ps")})},
  };
  for (const Reading& r : readings) {
    SCOPED_TRACE(r.how);
    EXPECT_EQ(r.text.find(mark), std::string::npos) << r.text;
    const std::vector<std::string> lines = text_lines(r.text);
    auto piece = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.size() >= 4 && rstrip(l).substr(rstrip(l).size() - 4) == "allo";
    });
    ASSERT_NE(piece, lines.end()) << r.text;
    ASSERT_NE(piece + 1, lines.end());
    EXPECT_EQ(trimmed(piece[1]), "ws folding");
  }
}

// A file's outline entry points at its first sheet, however many sheets
// the file before it took.
TEST_F(SheetsTest, EachFileIsOutlinedAtItsFirstSheet) {
  SKIP_WITHOUT("qpdf", "pdfinfo");
  write_file("A.TXT", letters(60000) + "\n");  // pages of folded lines, many sheets
  write_file("B.TXT", "short\n");
  print_ok({"--printer=out.pdf", "A.TXT", "B.TXT"});
  const int sheets = page_count(path("out.pdf"));
  ASSERT_GT(sheets, 3);
  const std::vector<OutlineEntry> entries = outline(path("out.pdf"));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "A.TXT");
  EXPECT_EQ(entries[0].page, 1);
  EXPECT_EQ(entries[1].title, "B.TXT");
  EXPECT_EQ(entries[1].page, sheets);
}

}  // namespace
}  // namespace drawn
