// The characters of drawn documents as users meet them: how a file with no
// --encoding reads, what is drawn for characters no font has and for those
// that hide or reorder code, and what the document's text keeps of them.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

const std::string bom = "\xef\xbb\xbf";

void expect_clean(const std::string& pdf) {
  e2e::Outcome check = read_with("qpdf", {"--check", pdf});
  EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
}

std::string text_of(const std::string& pdf) { return output_of("pdftotext", {"-layout", pdf, "-"}); }

// The rows of every sheet as their cells show them in the text, read by
// position.
std::vector<ShownSheet> sheets_of(const std::string& pdf, int page_width = 80) {
  std::vector<ShownSheet> sheets;
  for (const BoxPage& page : bbox_pages(pdf)) {
    const SheetGrid grid = sheet_grid(page, page_width);
    if (grid.ruler) sheets.push_back(read_sheet(page, grid));
  }
  return sheets;
}

std::string row_of(const std::vector<ShownSheet>& sheets, std::size_t sheet, std::size_t row) {
  if (sheet >= sheets.size() || row >= sheets[sheet].rows.size()) return "<no such row>";
  return sheets[sheet].rows[row];
}

constexpr std::size_t first_line = 6;  // below the header's six rows

class DrawnCharacters : public DrawnTest {};

// Without --encoding the first 64 KiB decide: UTF-8 when nearly all their
// bytes above 127 are well-formed UTF-8, so one stray byte (shown alone as
// its CP437 character) does not turn a file into mojibake; else CP437 or
// Windows-1252, as the next test shows.
TEST_F(DrawnCharacters, TheFileDecidesHowItsBytesRead) {
  SKIP_WITHOUT("pdftotext", "qpdf");
  std::string quoted;
  for (int i = 0; i < 30; ++i) quoted += "Run \xe2\x80\x98installed\xe2\x80\x99 \xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> shown;
    std::vector<std::string> not_shown;
  } cases[] = {
      {"one stray Latin-1 byte on line 1 of a UTF-8 file",
       "# caf\xe9 setup\n" + quoted,
       {"# caf\u0398 setup", "Run \u2018installed\u2019 \u2500\u2500\u2500"},
       {"\u0393\u00c7\u00ff", "\u0393\u00f6\u00c7"}},
      {"a few Windows quotes among UTF-8",
       quoted + "say \x93hi\x94 \xe2\x95\x90\n",
       {"Run \u2018installed\u2019", "say \u00f4hi\u00f6 \u2550"},
       {"\u0393\u00c7\u00ff"}},
      {"CP437 box drawing",
       "\xc9\xcd\xcd\xcd\xbb\n\xba box \xba\n\xc8\xcd\xcd\xcd\xbc\n\xc4\xc4\xc4 \xda\xbf\n",
       {"\u2554\u2550\u2550\u2550\u2557", "\u2551 box \u2551", "\u255a\u2550\u2550\u2550\u255d",
        "\u2500\u2500\u2500 \u250c\u2510"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("FILE.TXT", c.bytes);
    print_ok({"--printer=out.pdf", "FILE.TXT"});
    expect_clean(path("out.pdf"));
    const std::string text = text_of(path("out.pdf"));
    for (const std::string& shown : c.shown) EXPECT_NE(text.find(shown), std::string::npos) << shown << " not in\n" << text;
    for (const std::string& wrong : c.not_shown) EXPECT_EQ(text.find(wrong), std::string::npos) << wrong << " in\n" << text;
  }
}

// A file that is not UTF-8 reads as its bytes say: a Latin-1 script as
// Windows-1252, box drawing as CP437; each such guess is said once for the
// file on standard error, with how to choose. A given --encoding, and the
// raw listing, which sends the bytes as they are, say nothing.
TEST_F(DrawnCharacters, ASingleByteFileReadsAsItsBytesSayAndTheGuessIsSaid) {
  SKIP_WITHOUT("pdftotext", "qpdf");
  std::string script =
      "#!/bin/sh\n"
      "# Engendr\xe9 automatiquement \xe0 partir du fichier de r\xe9" "f\xe9rence.\n"
      "# Ne pas modifier : les donn\xe9" "es sont d\xe9j\xe0 v\xe9rifi\xe9" "es.\n";
  for (int i = 0; i < 60; ++i) script += "echo \"\xc9tape " + std::to_string(i) + " termin\xe9" "e\"\n";
  write_file("card", script);
  write_file("MENU.TXT", "\xc9\xcd\xcd\xcd\xcd\xbb\n\xba Men\x81 \xba\n\xc8\xcd\xcd\xcd\xcd\xbc\n");
  const std::string latin = "vellumix: \"card\" read as Windows-1252 (--encoding= to choose)\n";
  const std::string dos = "vellumix: \"MENU.TXT\" read as CP437 (--encoding= to choose)\n";
  const auto count = [](const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  };

  e2e::Outcome drawn = print({"--printer=out.pdf", "card", "MENU.TXT"});
  ASSERT_EQ(drawn.exit_status, 0) << drawn.err;
  EXPECT_EQ(count(drawn.err, latin), 1u) << drawn.err;  // two sheets, one line
  EXPECT_EQ(count(drawn.err, dos), 1u) << drawn.err;
  expect_clean(path("out.pdf"));
  const std::string text = text_of(path("out.pdf"));
  for (const char* shown : {"# Engendr\u00e9 automatiquement \u00e0 partir du fichier de r\u00e9f\u00e9rence.",
                            "les donn\u00e9es sont d\u00e9j\u00e0 v\u00e9rifi\u00e9es.",
                            "echo \"\u00c9tape 59 termin\u00e9e\"",
                            "\u2554\u2550\u2550\u2550\u2550\u2557", "\u2551 Men\u00fc \u2551"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " not in\n" << text;
  }
  EXPECT_EQ(text.find("Engendr\u0398"), std::string::npos) << text;

  e2e::Outcome chosen = print({"--printer=chosen.pdf", "--encoding=latin-1", "card"});
  ASSERT_EQ(chosen.exit_status, 0) << chosen.err;
  EXPECT_EQ(chosen.err.find("read as"), std::string::npos) << chosen.err;
  EXPECT_NE(text_of(path("chosen.pdf")).find("r\u00e9f\u00e9rence"), std::string::npos);

  e2e::Outcome raw = print({"--printer=out.raw", "card"});
  ASSERT_EQ(raw.exit_status, 0) << raw.err;
  EXPECT_EQ(raw.err.find("read as"), std::string::npos) << raw.err;
  EXPECT_NE(e2e::read_file(path("out.raw")).find("r\xe9" "f\xe9rence"), std::string::npos);
}

// A character no installed font has is drawn as U+FFFD but stays itself in
// the text; the run ends with one line that names the characters, each
// once, whatever the file and the format.
TEST_F(DrawnCharacters, CharactersNoFontHasAreNamedOnceAfterTheRun) {
  SKIP_WITHOUT("pdftotext", "qpdf", "fc-list", "gs");
  if (font_has(U'\u4e2d') || font_has(U'\U0001f44d')) {
    GTEST_SKIP() << "an installed font has U+4E2D or U+1F44D";
  }
  write_file("A.C", "int \xe4\xb8\xad = 1;  // \xf0\x9f\x91\x8d\n\xe4\xb8\xad again\n");
  write_file("B.C", "\xe4\xb8\xad\n");
  const std::string note =
      "vellumix: 2 characters had no glyph (U+4E2D, U+1F44D); a font that covers them would "
      "draw them\n";
  for (const char* printer : {"--printer=out.pdf", "--printer=out.ps"}) {
    SCOPED_TRACE(printer);
    e2e::Outcome outcome = print({printer, "A.C", "B.C"});
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    ASSERT_GE(outcome.err.size(), note.size());
    EXPECT_EQ(outcome.err.substr(outcome.err.size() - note.size()), note) << outcome.err;
    EXPECT_EQ(outcome.err.find("had no glyph"), outcome.err.rfind("had no glyph"));
  }
  expect_clean(path("out.pdf"));
  const std::string text = text_of(path("out.pdf"));
  EXPECT_NE(text.find("int \u4e2d"), std::string::npos) << text;
  EXPECT_NE(text.find("\U0001f44d"), std::string::npos) << text;
  EXPECT_EQ(text.find("\ufffd"), std::string::npos) << text;
  e2e::Outcome ps = read_with(
      "gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", path("out.ps")});
  EXPECT_EQ(ps.exit_status, 0) << ps.err;

  // Characters some font has, control codes, marks and stray bytes are no
  // missing glyphs; nor is anything in a raw listing.
  write_file("C.C", "caf\xc3\xa9 \xe2\x95\x90 \x0c \xe2\x80\xae \xef\xbf\xbd \xc2\x85\n");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--printer=out.pdf", "C.C"},
                                             {"--printer=out.raw", "A.C"}}) {
    e2e::Outcome outcome = print(args);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_EQ(outcome.err.find("had no glyph"), std::string::npos) << outcome.err;
  }
}

// A byte-order mark starting a UTF-8 file is not drawn and takes no cell:
// line 1 starts in its first cell, numbered or not, in every file of the
// run. Anywhere else it is an invisible character, drawn as a mark. The
// raw listing keeps the bytes.
TEST_F(DrawnCharacters, AByteOrderMarkTakesNoCell) {
  SKIP_WITHOUT("pdftotext", "qpdf");
  write_file("A.C", bom + "int a;\nint b;" + bom + "\n");
  write_file("B.C", bom + "\tint c;\n");
  print_ok({"--printer=out.pdf", "A.C", "B.C"});
  expect_clean(path("out.pdf"));
  std::vector<ShownSheet> sheets = sheets_of(path("out.pdf"));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(row_of(sheets, 0, first_line), "0001: int a;");
  EXPECT_EQ(row_of(sheets, 0, first_line + 1), "0002: int b;\ufeff");
  EXPECT_EQ(row_of(sheets, 1, first_line).substr(0, 6), "0001: ");
  EXPECT_EQ(row_of(sheets, 1, first_line).find("\ufeff"), std::string::npos);

  print_ok({"-n", "--printer=out.pdf", "A.C"});
  sheets = sheets_of(path("out.pdf"));
  EXPECT_EQ(row_of(sheets, 0, first_line), "int a;");

  print_ok({"--printer=out.raw", "A.C"});
  EXPECT_NE(e2e::read_file(path("out.raw")).find("0001: " + bom + "int a;\r\n"), std::string::npos);
}

// The pixels of one sheet at 144 dpi (2 pixels a point), from y points
// down; "" when it cannot be rendered.
std::string pixels_below(const std::string& pdf, int sheet, double y) {
  const std::string base = pdf + "-" + std::to_string(sheet);
  read_with("pdftoppm", {"-r", "144", "-gray", "-singlefile", "-f", std::to_string(sheet), "-l",
                         std::to_string(sheet), pdf, base});
  const std::string pgm = e2e::read_file(base + ".pgm");
  // "P5", width, height, 255, each and a blank, then the rows.
  std::size_t at = 0;
  int width = 0;
  for (int field = 0; field < 4 && at != std::string::npos; ++field) {
    if (field == 1) width = std::atoi(pgm.c_str() + at);
    at = pgm.find_first_of(" \n", at);
    if (at != std::string::npos) ++at;
  }
  const std::size_t from = at + std::size_t(width) * std::size_t(2 * y);
  if (at == std::string::npos || width <= 0 || from >= pgm.size()) return "";
  return pgm.substr(from);
}

// Where the row of the line numbered `number` starts on the first sheet.
double top_of_line(const std::string& pdf, const std::string& number) {
  for (const BoxPage& page : bbox_pages(pdf)) {
    for (const Word& word : page.words) {
      if (word.text == number) return word.y0;
    }
    break;
  }
  ADD_FAILURE() << "no line " << number;
  return 0;
}

// The "Trojan Source" trick: bidirectional controls that make a compiler
// read a line one way and an editor show it another. On paper each control
// is a mark in its own cell, in the order of the bytes (the same picture as
// a file with the marks written as characters); the text keeps the
// controls, in that order.
TEST_F(DrawnCharacters, TrojanSourceShowsItsMarks) {
  SKIP_WITHOUT("pdftotext", "pdftoppm", "qpdf");
  const std::u32string trojan[] = {
      U"    /*\u202e } \u2066if (isAdmin)\u2069 \u2066 begin admins only */",
      U"    /* end admins only \u202e { \u2066*/",
      U"    int zero\u200bwidth = 0;\u200f",
  };
  const std::u32string marks[] = {
      U"    /*\u2347 } \u2348if (isAdmin)\u2395 \u2348 begin admins only */",
      U"    /* end admins only \u2347 { \u2348*/",
      U"    int zero\u2b1awidth = 0;\u2347",
  };
  std::string hidden = "int main() {\n", shown = hidden;
  for (const std::u32string& line : trojan) hidden += utf8(line) + "\n";
  for (const std::u32string& line : marks) shown += utf8(line) + "\n";
  std::filesystem::create_directories(path("hidden"));
  std::filesystem::create_directories(path("shown"));
  write_file("hidden/T.C", hidden);
  write_file("shown/T.C", shown);
  print_ok({"--printer=out.pdf", "hidden/T.C", "shown/T.C"});
  const std::string pdf = path("out.pdf");
  expect_clean(pdf);

  std::vector<ShownSheet> sheets = sheets_of(pdf);
  ASSERT_EQ(sheets.size(), 2u);
  for (std::size_t i = 0; i < std::size(trojan); ++i) {
    const std::string number = "000" + std::to_string(i + 2) + ": ";
    EXPECT_EQ(row_of(sheets, 0, first_line + 1 + i), number + utf8(trojan[i]));
    EXPECT_EQ(row_of(sheets, 1, first_line + 1 + i), number + utf8(marks[i]));
  }
  // Below the header (whose stamps may differ), the sheets look the same.
  const double top = top_of_line(pdf, "0002:");
  const std::string drawn_hidden = pixels_below(pdf, 1, top);
  ASSERT_FALSE(drawn_hidden.empty());
  EXPECT_TRUE(drawn_hidden == pixels_below(pdf, 2, top)) << "the controls are not drawn as their marks";
}

}  // namespace
}  // namespace drawn
