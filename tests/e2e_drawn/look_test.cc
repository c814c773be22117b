// What drawn pages show beyond the listing's rows, read back from the
// built program's documents: the footer (poppler, ghostscript), two pages
// a sheet (poppler), and the syntax's faces and colours (pdftohtml).

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

using LookTest = DrawnTest;

std::string numbered_lines(const std::string& stem, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += stem + " " + std::to_string(i) + "\n";
  return text;
}

// Words collapsed to single blanks.
std::string squeezed(const std::string& line) {
  std::istringstream in(line);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

class FooterTest : public LookTest {
 protected:
  // A.C changed at a known time, so its footer's time is the local clock's
  // reading of it.
  std::string a_time;
  void SetUp() override {
    LookTest::SetUp();
    write_file("A.C", numbered_lines("alpha", 120));
    write_file("B.TXT", numbered_lines("beta", 60));
    const std::time_t when = 1795000000;  // 2026-11-18
    utimbuf times{when, when};
    ASSERT_EQ(utime(path("A.C").c_str(), &times), 0);
    ASSERT_EQ(utime(path("B.TXT").c_str(), &times), 0);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    a_time = text;
  }
};

// Every sheet's last line: the name and time, and the run's page of all;
// the header's own page number starts again with B.TXT.
TEST_F(FooterTest, EverySheetEndsWithItsFileAndTheRunsPage) {
  SKIP_WITHOUT("pdftotext", "gs");
  for (const char* format : {"pdf", "ps"}) {
    SCOPED_TRACE(format);
    const std::string out = std::string("out.") + format;
    print_ok({"--footer=full", "--printer=" + out, "A.C", "B.TXT"});
    const std::string text = std::string(format) == "pdf"
                                 ? output_of("pdftotext", {"-layout", path(out), "-"})
                                 : ghostscript_text(path(out));
    // Each footer, in the order of the sheets.
    std::vector<std::string> footers;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      const std::string words = squeezed(line);
      if (words.find(" of 5") != std::string::npos) footers.push_back(words);
    }
    ASSERT_EQ(footers.size(), 5u) << text;
    for (std::size_t k = 0; k < footers.size(); ++k) {
      const std::string name = (k < 3 ? "A.C " : "B.TXT ") + a_time;
      EXPECT_EQ(footers[k], name + " page " + std::to_string(k + 1) + " of 5");
    }
    EXPECT_NE(text.find("Page: 001"), std::string::npos);
  }
}

// Under the grid: below the last row's words, inside the sheet, in smaller
// type, its right end at the grid's last column (the 80 after the
// numbers' 6).
TEST_F(FooterTest, TheFooterStandsUnderTheGridInSmallerType) {
  SKIP_WITHOUT("pdftotext", "fc-list");
  print_ok({"--footer=full", "--printer=out.pdf", "A.C"});
  const std::vector<BoxPage> pages = bbox_pages(path("out.pdf"));
  ASSERT_EQ(pages.size(), 3u);
  for (const BoxPage& page : pages) {
    const SheetGrid grid = sheet_grid(page, 80);
    ASSERT_TRUE(grid.ruler);
    double rows_bottom = 0;
    const Word* last = nullptr;
    for (const Word& word : page.words) {
      if (word.text.rfind("0", 0) == 0 || word.text == "alpha") {
        rows_bottom = std::max(rows_bottom, word.y1);
      }
      if (!last || word.y0 > last->y0 || (word.y0 == last->y0 && word.x0 > last->x0)) {
        last = &word;
      }
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, "3");  // "page N of 3"
    EXPECT_GT(last->y0, rows_bottom);
    EXPECT_LT(last->y1, page.height);
    EXPECT_LT(last->y1 - last->y0, grid.pitch);
    EXPECT_NEAR(last->x1, grid.left + 86 * grid.cell_width, grid.cell_width / 4);
  }
}

// --footer=none leaves only the listing's rows.
TEST_F(FooterTest, NoneLeavesTheFooterOut) {
  SKIP_WITHOUT("pdftotext");
  print_ok({"--footer=none", "--printer=out.pdf", "A.C"});
  const std::string text = output_of("pdftotext", {"-layout", path("out.pdf"), "-"});
  EXPECT_EQ(text.find(a_time), std::string::npos);
  EXPECT_EQ(text.find("of 3"), std::string::npos);
}

// Two pages a sheet: side by side on A4 turned, each frame with its
// header; files go on in the next half unless every file starts a sheet.
TEST_F(LookTest, TwoPagesASheetStandSideBySide) {
  SKIP_WITHOUT("pdftotext", "pdfinfo", "qpdf", "fc-list");
  write_file("A.C", numbered_lines("alpha", 150));  // 3 pages
  write_file("B.TXT", numbered_lines("beta", 100));  // 2 pages
  struct Case {
    std::vector<std::string> options;
    std::vector<int> headers;  // "Page:" words on each sheet
    int b_sheet;
  } cases[] = {
      {{"--nup=2"}, {2, 2, 1}, 2},
      {{"--nup=2", "--nup-file-break"}, {2, 1, 2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.back());
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--printer=out.pdf", "A.C", "B.TXT"});
    print_ok(args);
    const std::string pdf = path("out.pdf");
    for (const Size& size : page_sizes(pdf)) {
      EXPECT_NEAR(size.width, 841.89, 0.01);
      EXPECT_NEAR(size.height, 595.28, 0.01);
    }
    const std::vector<BoxPage> pages = bbox_pages(pdf);
    ASSERT_EQ(pages.size(), c.headers.size());
    for (std::size_t k = 0; k < pages.size(); ++k) {
      std::vector<double> header_x;
      for (const Word& word : pages[k].words) {
        if (word.text == "Printout") header_x.push_back(word.x0);
      }
      ASSERT_EQ(int(header_x.size()), c.headers[k]) << "sheet " << k + 1;
      EXPECT_LT(header_x[0], pages[k].width / 2);
      if (header_x.size() == 2) {
        EXPECT_GT(header_x[1], pages[k].width / 2);
      }
    }
    const std::vector<OutlineEntry> entries = outline(pdf);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].title, "B.TXT");
    EXPECT_EQ(entries[1].page, c.b_sheet);
  }
}

// Two pages a sheet with folded lines, read back by poppler: every word
// inside one half of its sheet, 10 mm from the paper's edges, no two words
// over each other, and every character of the files there once, in order
// (the rows' text read half by half, without the headers), at -w80 and
// -w132, with and without a sheet for every file.
TEST_F(LookTest, TwoPagesASheetNeverOverprintInTheDocument) {
  SKIP_WITHOUT("pdftotext", "fc-list");
  std::string a, b, expected;
  for (int i = 1; i <= 120; ++i) {
    const std::string line = i % 6 == 0 ? std::string(i == 60 ? 9000 : 400, char('a' + i % 26))
                                        : "alpha" + std::to_string(i);
    a += line + "\n";
    char number[16];
    std::snprintf(number, sizeof number, "%04d:", i);
    expected += number + line;
  }
  for (int i = 1; i <= 40; ++i) {
    const std::string line = i % 4 == 0 ? std::string(700, 'z') : "beta" + std::to_string(i);
    b += line + "\n";
    char number[16];
    std::snprintf(number, sizeof number, "%04d:", i);
    expected += number + line;
  }
  write_file("A.C", a);
  write_file("B.TXT", b);
  for (const char* width : {"-w80", "-w132"}) {
    for (bool file_break : {false, true}) {
      SCOPED_TRACE(std::string(width) + (file_break ? " --nup-file-break" : ""));
      std::vector<std::string> args = {"--nup=2", width};
      if (file_break) args.push_back("--nup-file-break");
      args.insert(args.end(), {"--printer=out.pdf", "A.C", "B.TXT"});
      print_ok(args);
      std::string text;
      for (const BoxPage& page : bbox_pages(path("out.pdf"))) {
        const bool across = page.width > page.height;
        std::vector<const Word*> halves[2];
        for (const Word& word : page.words) {
          ASSERT_GE(word.x0, 10 * mm - 0.5) << word.text;
          ASSERT_GE(word.y0, 10 * mm - 0.5) << word.text;
          ASSERT_LE(word.x1, page.width - 10 * mm + 0.5) << word.text;
          ASSERT_LE(word.y1, page.height - 10 * mm + 0.5) << word.text;
          const double middle = across ? page.width / 2 : page.height / 2;
          const double from = across ? word.x0 : word.y0;
          const double to = across ? word.x1 : word.y1;
          ASSERT_TRUE(to <= middle || from >= middle) << word.text << " across the sheet's middle";
          halves[from >= middle ? 1 : 0].push_back(&word);
        }
        for (const std::vector<const Word*>& half : halves) {
          for (std::size_t i = 0; i < half.size(); ++i) {
            for (std::size_t k = i + 1; k < half.size(); ++k) {
              const Word& l = *half[i];
              const Word& r = *half[k];
              const bool apart = l.x1 <= r.x0 + 0.1 || r.x1 <= l.x0 + 0.1 ||
                                 l.y1 <= r.y0 + 0.1 || r.y1 <= l.y0 + 0.1;
              ASSERT_TRUE(apart) << l.text << " over " << r.text;
            }
          }
          // The rows below the header: from the first word after the
          // dash ruler on.
          bool rows = false;
          for (const Word* word : half) {
            if (rows) text += word->text;
            if (word->text.rfind("---------+", 0) == 0) rows = true;
          }
        }
      }
      EXPECT_EQ(text, expected);
    }
  }
}

// The syntax's faces and colours per text run, as pdftohtml reads them:
// each word with its face tags and colour.
std::map<std::string, std::string> word_looks(const std::string& xml) {
  std::map<std::string, std::string> colour_of;
  const std::regex font_entry(R"re(<fontspec id="(\d+)"[^>]*color="([^"]*)"/>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), font_entry);
       it != std::sregex_iterator(); ++it) {
    colour_of[(*it)[1]] = (*it)[2];
  }
  std::map<std::string, std::string> looks;
  const std::regex text(R"re(<text [^>]*font="(\d+)"[^>]*>((?:<[bi]>)*)([^<]+)<)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), text);
       it != std::sregex_iterator(); ++it) {
    std::istringstream words((*it)[3].str());
    std::string word;
    while (words >> word) {
      if (!looks.count(word)) looks[word] = (*it)[2].str() + colour_of[(*it)[1]];
    }
  }
  return looks;
}

// The same face tags, and colours within one step a channel: a reader
// turns a channel written to four places back into its byte or the next.
bool same_look(const std::string& got, const std::string& want) {
  const std::size_t hash = want.find('#');
  if (got.size() != want.size() || got.compare(0, hash, want, 0, hash) != 0) return false;
  for (std::size_t c = hash + 1; c + 1 < want.size(); c += 2) {
    const long a = std::stol(got.substr(c, 2), nullptr, 16);
    const long b = std::stol(want.substr(c, 2), nullptr, 16);
    if (a - b > 1 || b - a > 1) return false;
  }
  return true;
}

// Keywords bold, comments oblique and gray (also the lines of a comment
// that goes on), strings gray, numbers oblique; the rows read as they are.
TEST_F(LookTest, SyntaxIsDrawnInItsFacesAndColours) {
  SKIP_WITHOUT("pdftohtml", "pdftotext");
  write_file("hello.c",
             "#include <stdio.h>\n"
             "/* greets\n"
             "   everyone */\n"
             "int main(void) {\n"
             "  return printf(\"hi\") + 42;\n"
             "}\n");
  struct Case {
    std::vector<std::string> options;
    std::map<std::string, std::string> looks;
  } cases[] = {
      {{},
       {{"int", "<b>#000000"},
        {"return", "<b>#000000"},
        {"greets", "<i>#646464"},
        {"everyone", "<i>#646464"},
        {"#include", "<b>#585858"}}},
      {{"--color"}, {{"int", "<b>#000096"}, {"everyone", "<i>#006900"}}},
      {{"--highlight=none"}, {{"int", "#000000"}, {"everyone", "#000000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "default" : c.options[0]);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--printer=out.pdf", "hello.c"});
    print_ok(args);
    const std::string xml = output_of("pdftohtml", {"-xml", "-i", "-stdout", path("out.pdf")});
    const std::map<std::string, std::string> looks = word_looks(xml);
    for (const auto& [word, look] : c.looks) {
      ASSERT_TRUE(looks.count(word)) << word << " in\n" << xml;
      EXPECT_TRUE(same_look(looks.at(word), look)) << word << ": " << looks.at(word);
    }
    const std::string text = output_of("pdftotext", {"-layout", path("out.pdf"), "-"});
    EXPECT_NE(text.find("0005:   return printf(\"hi\") + 42;"), std::string::npos) << text;
  }
}

// A language named on the command line wins over the file's name; a name
// that is none is refused before anything is written.
TEST_F(LookTest, ALanguageIsNamedOrRefused) {
  SKIP_WITHOUT("pdftohtml");
  write_file("notes.txt", "def f():\n    return 1\n");
  print_ok({"--highlight=python", "--printer=out.pdf", "notes.txt"});
  const std::map<std::string, std::string> looks =
      word_looks(output_of("pdftohtml", {"-xml", "-i", "-stdout", path("out.pdf")}));
  ASSERT_TRUE(looks.count("def"));
  EXPECT_EQ(looks.at("def").rfind("<b>", 0), 0u);
  const e2e::Outcome refused = print({"--highlight=klingon", "--printer=no.pdf", "notes.txt"});
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_NE(refused.err.find("--highlight=klingon"), std::string::npos) << refused.err;
  EXPECT_FALSE(exists("no.pdf"));
}


// Type below 6 pt is said once, with its size and what gives larger type;
// the usual listings say nothing.
TEST_F(LookTest, TypeBelowSixPointsIsSaid) {
  SKIP_WITHOUT("fc-list");
  write_file("A.C", "int x;\n");
  struct Case {
    std::vector<std::string> args;
    const char* hint;  // nullptr: no note
  } cases[] = {
      {{"-w200", "--nup=2"}, "--nup=1 or a wider paper gives larger type"},
      {{"-w500"}, "a wider paper or a smaller -w gives larger type"},
      {{}, nullptr},
      {{"-w132"}, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--printer=out.pdf", "A.C"});
    const e2e::Outcome outcome = print(args);
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
    const std::regex note("vellumix: the type is [0-5]\\.[0-9] pt, smaller than 6 pt; (.*)\n");
    std::smatch found;
    const bool noted = std::regex_search(outcome.err, found, note);
    EXPECT_EQ(noted, c.hint != nullptr) << outcome.err;
    if (noted && c.hint) {
      EXPECT_EQ(found[1].str(), c.hint);
    }
  }
}

}  // namespace
}  // namespace drawn
