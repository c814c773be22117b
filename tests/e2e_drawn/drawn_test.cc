// The drawn documents as users get them: the built program writes a PDF or
// PostScript file, and real readers (poppler, qpdf, ghostscript) read it
// back. Every sheet must show the page of the raw listing of the same run,
// row for row.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

struct FileBytes {
  std::string name;
  std::string bytes;
};

std::string numbered_c_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "\tint value" + std::to_string(i) + ";\t/* line " + std::to_string(i) + " */\n";
  }
  return text;
}

std::string repeated_line(int length, int count) {
  std::string line;
  for (int i = 0; i < length; ++i) line += char('a' + i % 26);
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

struct RowCase {
  const char* name;
  std::vector<FileBytes> files;
  std::vector<std::string> options;
  Encoding encoding;
  int width;
};

const std::vector<RowCase>& row_cases() {
  static const std::vector<RowCase> cases = {
      {"tabs over three pages", {{"MAIN.C", numbered_c_lines(120)}}, {}, Encoding::utf8, 80},
      {"132 columns", {{"WIDE.C", numbered_c_lines(60)}}, {"-w132"}, Encoding::utf8, 132},
      {"500 columns", {{"WIDEST.TXT", repeated_line(480, 3)}}, {"-w500"}, Encoding::utf8, 500},
      {"UTF-8 accents, Greek and CJK",
       {{"U.TXT", "int \xc3\xa9;\tx\nint e;\tx\n\xce\xb1\xce\xb2\xce\xb3 = "
                  "\xe6\xbc\xa2\xe5\xad\x97\tend\n"}},
       {},
       Encoding::utf8,
       80},
      // A lone double bar (BA) keeps the file from being valid UTF-8, so it
      // reads as CP437 without an option.
      {"CP437 box drawing",
       {{"BOX.TXT", "\xc9\xcd\xcd\xcd\xbb\n\xba box \xba\n\xc8\xcd\xcd\xcd\xbc \xe0\xe1\n"}},
       {},
       Encoding::cp437,
       80},
      {"control bytes inside rows",
       {{"CTL.TXT", "form\ffeed\nesc\x1b[0m back\bspace del\x7f end\n"}}, {}, Encoding::utf8,
       80},
      {"a long row folds", {{"FOLD.TXT", repeated_line(200, 4)}}, {}, Encoding::utf8, 80},
      {"a long row folds without numbers", {{"FOLD.TXT", repeated_line(200, 4)}}, {"-n"},
       Encoding::utf8, 80},
      {"a page too long for its sheet goes on to the next",
       {{"LONG.TXT", repeated_line(300, 50)}},
       {},
       Encoding::utf8,
       80},
      {"wide characters fold whole",
       {{"CJK.TXT", std::string(79, 'x') + "\xe6\xbc\xa2\xe5\xad\x97 end\n"}},
       {},
       Encoding::utf8,
       80},
      {"two files", {{"A.C", numbered_c_lines(70)}, {"B.TXT", "last\n"}}, {}, Encoding::utf8, 80},
  };
  return cases;
}

class DrawnRun : public DrawnTest {
 protected:
  void write_all(const std::vector<FileBytes>& files, std::vector<std::string>& args) const {
    for (const FileBytes& file : files) {
      write_file(file.name, file.bytes);
      args.push_back(file.name);
    }
  }
};

TEST_F(DrawnRun, EverySheetShowsItsPageRowForRow) {
  SKIP_WITHOUT("pdftotext", "fc-list");
  for (const RowCase& c : row_cases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.options;
    write_all(c.files, args);
    expect_rows_match(args, "out.pdf", c.encoding, c.width);
  }
}

TEST_F(DrawnRun, DocumentHasOneSheetAPageTitleOutlineAndEmbeddedFonts) {
  SKIP_WITHOUT("pdfinfo", "pdffonts", "qpdf");
  std::vector<std::string> args = {"--paper=letter", "--printer=out.pdf"};
  write_all({{"A.C", numbered_c_lines(70)}, {"B.TXT", "only\n"}}, args);
  print_ok(args);
  const std::string pdf = path("out.pdf");

  EXPECT_EQ(page_count(pdf), 3);
  std::map<std::string, std::string> info = pdf_info(pdf);
  EXPECT_EQ(info["Title"], "A.C, B.TXT");
  EXPECT_EQ(info["Creator"], "vellumix 2.01");
  for (const Size& size : page_sizes(pdf)) {
    EXPECT_NEAR(size.width, 612, 0.5);
    EXPECT_NEAR(size.height, 792, 0.5);
  }
  std::vector<FontRow> fonts = pdf_fonts(pdf);
  ASSERT_FALSE(fonts.empty());
  for (const FontRow& font : fonts) {
    EXPECT_TRUE(font.embedded && font.subset && font.unicode) << font.name;
  }
  e2e::Outcome check = read_with("qpdf", {"--check", pdf});
  EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
  std::vector<OutlineEntry> entries = outline(pdf);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "A.C");
  EXPECT_EQ(entries[0].page, 1);
  EXPECT_EQ(entries[1].title, "B.TXT");
  EXPECT_EQ(entries[1].page, 3);
}

// Two files whose 8.3 titles are the same are told apart in the outline
// and the document's title by their names as given; the header rows keep
// the program's title.
TEST_F(DrawnRun, OutlineAndTitleNameEachFileAsGiven) {
  SKIP_WITHOUT("pdfinfo", "pdftotext", "qpdf");
  std::filesystem::create_directories(path("src"));
  std::filesystem::create_directories(path("lib"));
  write_file("src/statistics.py", "mean = 1\n");
  write_file("lib/statistics.py", "median = 2\n");
  print_ok({"--printer=out.pdf", "src/statistics.py", "lib/statistics.py"});
  const std::string pdf = path("out.pdf");
  EXPECT_EQ(pdf_info(pdf)["Title"], "src/statistics.py, lib/statistics.py");
  std::vector<OutlineEntry> entries = outline(pdf);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "src/statistics.py");
  EXPECT_EQ(entries[0].page, 1);
  EXPECT_EQ(entries[1].title, "lib/statistics.py");
  EXPECT_EQ(entries[1].page, 2);
  const std::string text = output_of("pdftotext", {pdf, "-"});
  EXPECT_NE(text.find("Printout of \"STATISTI.PY\""), std::string::npos) << text;
}

TEST_F(DrawnRun, PaperDefaultsToA4AndLandscapeTurnsForWideListings) {
  SKIP_WITHOUT("pdfinfo");
  write_file("A.C", numbered_c_lines(3));
  print_ok({"--printer=narrow.pdf", "A.C"});
  print_ok({"-w132", "--printer=wide.pdf", "A.C"});
  std::vector<Size> narrow = page_sizes(path("narrow.pdf"));
  ASSERT_EQ(narrow.size(), 1u);
  EXPECT_NEAR(narrow[0].width, 595.28, 0.5);
  EXPECT_NEAR(narrow[0].height, 841.89, 0.5);
  std::vector<Size> wide = page_sizes(path("wide.pdf"));
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_GT(wide[0].width, wide[0].height);
}

// Columns are cells of one width from the ruler's first digit: the line
// number stands under it and a word at column N at N cells to its right.
TEST_F(DrawnRun, ColumnsStandUnderTheRuler) {
  SKIP_WITHOUT("pdftotext");
  write_file("COL.TXT", "x" + std::string(39, ' ') + "MARK\n");
  print_ok({"--printer=out.pdf", "COL.TXT"});
  std::vector<BoxPage> sheets = bbox_pages(path("out.pdf"));
  ASSERT_EQ(sheets.size(), 1u);
  SheetGrid grid = sheet_grid(sheets[0], 80);
  ASSERT_NE(grid.ruler, nullptr);
  EXPECT_GT(grid.left, 9 * mm);
  const Word* number = nullptr;
  const Word* word = nullptr;
  for (const Word& w : sheets[0].words) {
    if (w.text == "0001:") number = &w;
    if (w.text == "MARK") word = &w;
  }
  ASSERT_TRUE(number && word);
  EXPECT_NEAR(number->x0, grid.left, 0.05 * grid.cell_width);
  EXPECT_NEAR(word->x0, grid.left + 46 * grid.cell_width, 0.05 * grid.cell_width);
  EXPECT_NEAR(word->x1 - word->x0, 4 * grid.cell_width, 0.05 * grid.cell_width);
}

TEST_F(DrawnRun, PostScriptIsDscAndGhostscriptReadsTheRows) {
  SKIP_WITHOUT("gs");
  write_file("MAIN.C", numbered_c_lines(60));
  print_ok({"--format=ps", "--printer=out.prn", "MAIN.C"});
  const std::string ps = e2e::read_file(path("out.prn"));
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(ps.find("\n%%Pages: 2\n"), std::string::npos);
  e2e::Outcome null_page =
      read_with("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", path("out.prn")});
  EXPECT_EQ(null_page.exit_status, 0) << null_page.err;
  std::string text = output_of(
      "gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-",
             path("out.prn")});
  // Every text row of the raw listing comes back (ghostscript keeps each
  // row on its line but not its leading blanks).
  std::vector<std::vector<std::u32string>> raw = raw_rows({"MAIN.C"}, Encoding::utf8);
  ASSERT_EQ(raw.size(), 2u);
  for (const std::vector<std::u32string>& page : raw) {
    for (std::size_t r = 2; r < page.size(); ++r) {
      std::string row = rstrip(utf8(page[r]));
      row.erase(0, row.find_first_not_of(' '));
      EXPECT_NE(text.find(row), std::string::npos) << row;
    }
  }
}

TEST_F(DrawnRun, FormatFollowsThePrinterNameUnlessChosen) {
  write_file("A.C", "int a;\n");
  struct Case {
    std::vector<std::string> args;
    const char* printer;
    const char* starts;
  } cases[] = {
      {{"--printer=OUT.PDF"}, "OUT.PDF", "%PDF-"},
      {{"--printer=listing.Ps"}, "listing.Ps", "%!PS-Adobe-3.0"},
      {{"--printer=plain.out"}, "plain.out", "Printout of \"A.C\"\r\n"},
      {{"--printer=raw.pdf", "--format=raw"}, "raw.pdf", "Printout of \"A.C\"\r\n"},
      {{"--printer=drawn.txt", "--format=pdf"}, "drawn.txt", "%PDF-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    std::vector<std::string> args = c.args;
    args.push_back("A.C");
    print_ok(args);
    EXPECT_EQ(e2e::read_file(path(c.printer)).rfind(c.starts, 0), 0u);
  }
  // The variable's printer is named the same way.
  e2e::Command command = this->command({"A.C"});
  command.env = e2e::environment_with({{"VELLUMIX_PRINTER", path("env.pdf")}});
  EXPECT_EQ(e2e::run(command).exit_status, 0);
  EXPECT_EQ(e2e::read_file(path("env.pdf")).rfind("%PDF-", 0), 0u);
}

// A bad choice is a usage error: one line, status 2, the printer's earlier
// contents kept.
TEST_F(DrawnRun, BadChoicesAreRefusedBeforeThePrinterIsTouched) {
  write_file("A.C", "int a;\n");
  struct Case {
    const char* arg;
    const char* err;
  } cases[] = {
      {"--font=Nope",
       "vellumix: no monospaced font \"Nope\" found (installed monospaced fonts: "},
      {"--paper=b9",
       "vellumix: bad value in \"--paper=b9\": one of a3, a4, a5, b5, letter, legal, tabloid, "
       "executive, ledger (see vellumix --help)\n"},
      {"--format=xps",
       "vellumix: bad value in \"--format=xps\": one of raw, pdf, ps, pwg, urf (see vellumix --help)\n"},
      {"--encoding=ebcdic",
       "vellumix: bad value in \"--encoding=ebcdic\": one of utf-8, cp437, latin-1, cp1252 "
       "(see vellumix --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    write_file("out.pdf", "an earlier listing");
    e2e::Outcome outcome = print({c.arg, "--printer=out.pdf", "A.C"});
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_EQ(outcome.err.rfind(c.err, 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    EXPECT_EQ(e2e::read_file(path("out.pdf")), "an earlier listing");
  }
}

TEST_F(DrawnRun, FontChoiceIsCaseBlindAndListsWhatIsInstalled) {
  SKIP_WITHOUT("pdffonts");
  write_file("A.C", "int a;\n");
  print_ok({"--font=freemono", "--printer=out.pdf", "A.C"});
  std::vector<FontRow> fonts = pdf_fonts(path("out.pdf"));
  ASSERT_FALSE(fonts.empty());
  EXPECT_NE(fonts[0].name.find("FreeMono"), std::string::npos) << fonts[0].name;

  e2e::Outcome missing = print({"--font=Nope", "--printer=out.pdf", "A.C"});
  EXPECT_NE(missing.err.find("DejaVu Sans Mono"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("FreeMono"), std::string::npos) << missing.err;
}

// A font with CFF outlines, not only TrueType ones, is subset, embedded
// and reads back.
TEST_F(DrawnRun, AFontWithCffOutlinesIsEmbeddedAndReadsBack) {
  SKIP_WITHOUT("pdffonts", "pdftotext");
  if (!std::filesystem::exists("/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf")) {
    GTEST_SKIP() << "needs fonts-urw-base35";
  }
  write_file("A.C", "int a;\n");
  print_ok({"--font=Nimbus Mono PS", "--printer=out.pdf", "A.C"});
  const std::vector<FontRow> fonts = pdf_fonts(path("out.pdf"));
  ASSERT_FALSE(fonts.empty());
  for (const FontRow& font : fonts) {
    EXPECT_NE(font.name.find("+NimbusMonoPS-"), std::string::npos) << font.name;
    EXPECT_TRUE(font.embedded && font.subset) << font.name;
  }
  EXPECT_NE(output_of("pdftotext", {"-layout", path("out.pdf"), "-"}).find("0001: int a;"),
            std::string::npos);
}

// A family that is installed but not monospaced is refused as such.
TEST_F(DrawnRun, AProportionalFamilyIsSaidToBeOne) {
  write_file("A.C", "int a;\n");
  e2e::Outcome outcome = print({"--font=DejaVu Sans", "--printer=out.pdf", "A.C"});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.err.rfind("vellumix: the font \"DejaVu Sans\" is not monospaced "
                              "(installed monospaced fonts: ",
                              0),
            0u)
      << outcome.err;
  EXPECT_FALSE(std::filesystem::exists(path("out.pdf")));
}

// What a run leaves out or chooses in place of what it was asked for is one
// note each, after the banner, and the run goes on: a paper the system is
// set up for that the program does not know (a4 is drawn), and job options
// for a printer that takes none. An unknown --paper is still refused.
TEST_F(DrawnRun, NotesForAnUnknownSystemPaperAndJobOptionsWithNoJob) {
  SKIP_WITHOUT("pdfinfo");
  write_file("A.C", "int a;\n");
  e2e::Command command = this->command({"--printer=out.pdf", "--option=copies=2", "A.C"});
  command.env = e2e::environment_with({{"PAPERSIZE", "foolscap"}});
  e2e::Outcome outcome = e2e::run(command);
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_NE(outcome.err.find("\n\nvellumix: unknown paper \"foolscap\" (from PAPERSIZE), "
                             "drawing on a4; known: a3, a4, a5, b5, letter, legal, tabloid, "
                             "executive, ledger\n"
                             "vellumix: --option is left out: printer \"out.pdf\" takes no job "
                             "options (printer: and ipp:// printers do)\n"),
            std::string::npos)
      << outcome.err;
  ASSERT_EQ(page_sizes(path("out.pdf")).size(), 1u);
  EXPECT_NEAR(page_sizes(path("out.pdf"))[0].width, 595.3, 0.5);

  e2e::Outcome refused = print({"--paper=foolscap", "--printer=out2.pdf", "A.C"});
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_FALSE(std::filesystem::exists(path("out2.pdf")));
}

TEST_F(DrawnRun, AFullDiskIsAPrinterWriteFailure) {
  write_file("A.C", numbered_c_lines(200));
  e2e::Outcome outcome = print({"--format=pdf", "--printer=/dev/full", "A.C"});
  EXPECT_EQ(outcome.exit_status, 1);
  const std::string tail =
      "Fatal Error:  Unable to write to printer device!\n"
      "vellumix: cannot write to printer \"/dev/full\": No space left on device\n\n";
  ASSERT_GE(outcome.err.size(), tail.size());
  EXPECT_EQ(outcome.err.substr(outcome.err.size() - tail.size()), tail) << outcome.err;
}

TEST_F(DrawnRun, PauseIsLeftOutOfDocumentsWithANote) {
  SKIP_WITHOUT("pdfinfo");
  write_file("A.C", numbered_c_lines(60));
  e2e::Outcome outcome = print({"-p", "--printer=out.pdf", "A.C"});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_NE(outcome.err.find("vellumix: -p does not pause with --format=pdf: the pages go into "
                             "one document\n"),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(outcome.err.find("Press any key"), std::string::npos);
  EXPECT_EQ(page_count(path("out.pdf")), 2);
}

TEST_F(DrawnRun, NothingToPrintLeavesTheDocumentAsItWas) {
  write_file("out.pdf", "an earlier listing");
  write_file("EMPTY.C", "");
  e2e::Outcome outcome = print({"--printer=out.pdf", "EMPTY.C", "MISSING.C"});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(e2e::read_file(path("out.pdf")), "an earlier listing");
}

}  // namespace
}  // namespace drawn
