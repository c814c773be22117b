#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "reader_tools.h"
#include "render/document_writer.h"

namespace vellumix::testing {
namespace {

constexpr auto npos = std::string::npos;

TEST(CairoDocumentTest, DocumentWithoutSheetsWritesNothing) {
  for (const DocumentFormat format : {DocumentFormat::pdf, DocumentFormat::ps}) {
    StringSink finished;
    {
      const auto doc = document(format, finished);
      doc->metrics();
      doc->outline("EMPTY.C");
      doc->finish();
    }
    EXPECT_EQ(finished.bytes, "");
    EXPECT_TRUE(finished.flushed_at.empty());
    StringSink abandoned;
    document(format, abandoned)->set_type(10, 10);
    EXPECT_EQ(abandoned.bytes, "");
  }
}

// Outline entries as qpdf reads them: title and page number.
std::vector<std::pair<std::string, int>> outlines_of(const std::string& pdf) {
  const std::string json = run("qpdf --json --json-key=outlines " + quoted(pdf)).out;
  static const std::regex entry(R"re("destpageposfrom1": (\d+),[\s\S]*?"title": "((?:[^"\\]|\\.)*)")re");
  std::vector<std::pair<std::string, int>> outlines;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), entry); it != std::sregex_iterator();
       ++it) {
    outlines.emplace_back((*it)[2], std::stoi((*it)[1]));
  }
  return outlines;
}

TEST(PdfDocumentTest, PageSizesOutlineAndMetadata) {
  REQUIRE_TOOL("pdfinfo", "poppler-utils");
  REQUIRE_TOOL("qpdf", "qpdf");
  StringSink sink;
  const auto doc = document(DocumentFormat::pdf, sink);
  const double cell = doc->metrics().advance * 10;
  struct Sheet {
    double width, height;
    const char* title_before;  // an outline entry before the rows, or none
    const char* title_after;   // and after them
  };
  const Sheet sheets[] = {
      {595, 842, nullptr, "MAIN.C"},
      {842, 595, nullptr, nullptr},
      {595, 842, "UTIL.H", "\xff" "BAD.C"},
  };
  std::vector<std::size_t> sent;
  for (const Sheet& sheet : sheets) {
    doc->begin_sheet(sheet.width, sheet.height);
    if (sheet.title_before) doc->outline(sheet.title_before);
    doc->set_type(10, 10);
    draw_text(*doc, U"listing text", 36, cell, 60);
    if (sheet.title_after) doc->outline(sheet.title_after);
    doc->end_sheet();
    sent.push_back(sink.bytes.size());
  }
  doc->finish();
  // The document starts going out with its first sheet; the rest (here
  // all the sheets' content) comes at the end.
  EXPECT_LT(0u, sent[0]);
  EXPECT_LE(sent[0], sent[1]);
  EXPECT_LE(sent[1], sent[2]);
  EXPECT_LT(sent[2], sink.bytes.size());
  EXPECT_EQ(sink.flushed_at.size(), 1u);

  TempDir dir;
  const std::string pdf = dir.file("out.pdf", sink.bytes);
  const CommandResult check = run("qpdf --check " + quoted(pdf));
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  const std::string info = run("pdfinfo -f 1 -l 3 " + quoted(pdf)).out;
  const std::string bad = "\xef\xbf\xbd" "BAD.C";
  for (const std::string& line : std::vector<std::string>{"Pages:           3\n", "Title:           MAIN.C, UTIL.H, " + bad + "\n",
        "Creator:         vellumix 2.01\n", "Page    1 size:  595 x 842 pts (A4)\n",
        "Page    2 size:  842 x 595 pts (A4)\n", "Page    3 size:  595 x 842 pts (A4)\n"}) {
    EXPECT_NE(info.find(line), npos) << line << "in\n" << info;
  }
  const std::vector<std::pair<std::string, int>> expected = {{"MAIN.C", 1}, {"UTIL.H", 3}, {bad, 3}};
  EXPECT_EQ(outlines_of(pdf), expected);
}

// A title given while no sheet is open points at the next sheet begun:
// before the first, and between the second and the third.
TEST(PdfDocumentTest, OutlineGivenBetweenSheetsPointsAtTheNext) {
  REQUIRE_TOOL("qpdf", "qpdf");
  StringSink sink;
  const auto doc = document(DocumentFormat::pdf, sink);
  const double cell = doc->metrics().advance * 10;
  doc->outline("FIRST.C");
  for (int sheet = 1; sheet <= 3; ++sheet) {
    if (sheet == 3) doc->outline("THIRD.C");
    doc->begin_sheet(595, 842);
    doc->set_type(10, 10);
    draw_text(*doc, U"text", 36, cell, 60);
    doc->end_sheet();
  }
  doc->finish();
  TempDir dir;
  const std::vector<std::pair<std::string, int>> expected = {{"FIRST.C", 1}, {"THIRD.C", 3}};
  EXPECT_EQ(outlines_of(dir.file("out.pdf", sink.bytes)), expected);
}

TEST(PdfDocumentTest, LongTitleIsCut) {
  REQUIRE_TOOL("pdfinfo", "poppler-utils");
  StringSink sink;
  const auto doc = document(DocumentFormat::pdf, sink);
  doc->begin_sheet(595, 842);
  char name[16];
  for (int i = 1; i <= 100; ++i) {
    std::snprintf(name, sizeof name, "FILE%04d.C", i);
    doc->outline(name);
  }
  doc->end_sheet();
  doc->finish();
  TempDir dir;
  std::istringstream info(run("pdfinfo " + quoted(dir.file("out.pdf", sink.bytes))).out);
  std::string line;
  while (std::getline(info, line) && line.rfind("Title:", 0) != 0) {
  }
  const std::string title = line.substr(std::min(line.size(), line.find_first_not_of(' ', 6)));
  EXPECT_EQ(title.rfind("FILE0001.C, FILE0002.C, ", 0), 0u) << line;
  EXPECT_LE(title.size(), 210u) << title;
  EXPECT_EQ(title.substr(title.size() - 3), "...") << title;
}

TEST(PdfDocumentTest, FontsAreEmbeddedSubsetsMonospacedFallbackFirst) {
  REQUIRE_TOOL("pdffonts", "poppler-utils");
  StringSink sink;
  const auto doc = document(DocumentFormat::pdf, sink);
  const double cell = doc->metrics().advance * 10;
  doc->begin_sheet(595, 842);
  doc->set_type(10, 10);
  // The Control Pictures are in FreeMono, FreeSans and FreeSerif, not in DejaVu Sans Mono.
  draw_text(*doc, U"int main(void) \u240c\u241b", 36, cell, 60);
  doc->end_sheet();
  doc->finish();
  TempDir dir;
  std::istringstream fonts(run("pdffonts " + quoted(dir.file("out.pdf", sink.bytes))).out);
  std::string line;
  std::getline(fonts, line);
  std::getline(fonts, line);
  std::set<std::string> names;
  while (std::getline(fonts, line)) {
    std::istringstream fields(line);
    const std::vector<std::string> field{std::istream_iterator<std::string>(fields),
                                         std::istream_iterator<std::string>()};
    ASSERT_GE(field.size(), 7u) << line;
    EXPECT_EQ(field[field.size() - 5], "yes") << "not embedded: " << line;
    EXPECT_EQ(field[field.size() - 4], "yes") << "not a subset: " << line;
    names.insert(field[0].substr(field[0].find('+') + 1));
  }
  EXPECT_EQ(names, (std::set<std::string>{"DejaVuSansMono", "FreeMono"}));
}

// Every character is drawn where it was placed, from the chosen font, from
// another font, or as U+FFFD; pdftotext gives each back at its x, under
// the ruler digit placed at the same x: as itself, also where no font has
// it; a control as its picture; what is no character, or a C1 control, as
// U+FFFD.
TEST(PdfDocumentTest, CharactersComeBackAtTheirX) {
  REQUIRE_TOOL("pdftotext", "poppler-utils");
  struct Case {
    char32_t drawn;
    const char* read;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'<', "<"},
      {U'\u00e9', "\u00e9"},
      {U'\u2550', "\u2550"},      // box drawing
      {U'\u2557', "\u2557"},
      {U'\u240c', "\u240c"},      // Control Pictures, from a fallback font
      {U'\u241b', "\u241b"},
      {0x0c, "\u240c"},           // C0 controls and DEL as their pictures
      {0x1b, "\u241b"},
      {0x7f, "\u2421"},
      {U'\U0001d400', "\U0001d400"},  // beyond the BMP, from a proportional font
      {0x0378, "\u0378"},         // unassigned: no font has it
      {0x10fffd, "\U0010fffd"},   // private use, in no font
      {0x85, "\ufffd"},           // a C1 control
      {0xd800, "\ufffd"},         // a surrogate
      {0x110000, "\ufffd"},       // beyond Unicode
  };
  const std::size_t count = std::size(cases);
  StringSink sink;
  const auto doc = document(DocumentFormat::pdf, sink);
  const double cell = doc->metrics().advance * 10;
  std::vector<Glyph> ruler, text;
  std::vector<double> xs;
  for (std::size_t i = 0; i < count; ++i) {
    xs.push_back(40 + 2 * cell * i);  // an empty cell between, so each is a word
    ruler.push_back(Glyph{static_cast<char32_t>(U'0' + i % 10), xs.back()});
    text.push_back(Glyph{cases[i].drawn, xs.back()});
  }
  doc->begin_sheet(595, 842);
  doc->set_type(10, 10);
  doc->draw(ruler.data(), ruler.size(), 100);
  doc->draw(text.data(), text.size(), 130);
  doc->end_sheet();
  doc->finish();

  TempDir dir;
  std::vector<Word> ruler_words, text_words;
  for (const Word& word : words_of(dir.file("out.pdf", sink.bytes))) {
    (word.y_min < 110 ? ruler_words : text_words).push_back(word);
  }
  const auto by_x = [](const Word& a, const Word& b) { return a.x_min < b.x_min; };
  std::sort(ruler_words.begin(), ruler_words.end(), by_x);
  std::sort(text_words.begin(), text_words.end(), by_x);
  ASSERT_EQ(ruler_words.size(), count);
  ASSERT_EQ(text_words.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cases[i].drawn));
    SCOPED_TRACE(code);
    EXPECT_EQ(ruler_words[i].text, std::string(1, static_cast<char>('0' + i % 10)));
    EXPECT_NEAR(ruler_words[i].x_min, xs[i], 0.01);
    EXPECT_EQ(text_words[i].text, cases[i].read);
    EXPECT_NEAR(text_words[i].x_min, xs[i], 0.01);
  }
}

TEST(PdfDocumentTest, TypeScalesAcrossAndDownAndTextCopies) {
  REQUIRE_TOOL("pdftotext", "poppler-utils");
  StringSink sink;
  const auto doc = document(DocumentFormat::pdf, sink);
  const double advance = doc->metrics().advance;
  doc->begin_sheet(595, 842);
  doc->set_type(12, 10);
  draw_text(*doc, U"int main(void) {", 36, advance * 12, 100);
  doc->set_type(6, 20);
  draw_text(*doc, U"return 0;", 36, advance * 6, 140);
  doc->end_sheet();
  doc->finish();
  TempDir dir;
  const std::string pdf = dir.file("out.pdf", sink.bytes);
  const std::string text = run("pdftotext -layout " + quoted(pdf) + " -").out;
  EXPECT_NE(text.find("int main(void) {"), npos) << text;
  EXPECT_NE(text.find("return 0;"), npos) << text;

  std::optional<Word> wide, tall;
  for (const Word& word : words_of(pdf)) {
    if (word.text == "int") wide = word;
    if (word.text == "return") tall = word;
  }
  ASSERT_TRUE(wide && tall);
  EXPECT_NEAR(wide->x_max - wide->x_min, 3 * advance * 12, 0.05);
  EXPECT_NEAR(tall->x_max - tall->x_min, 6 * advance * 6, 0.05);
  EXPECT_NEAR((tall->y_max - tall->y_min) / (wide->y_max - wide->y_min), 2.0, 0.02);
}

// Full blocks on rows whose pitch is the box glyphs' height, in cells the
// advance wide, cover one solid rectangle: no gap, no overlap beyond it.
TEST(PdfDocumentTest, BoxGlyphsJoinAtTheRowPitch) {
  REQUIRE_TOOL("pdftoppm", "poppler-utils");
  StringSink sink;
  const auto doc = document(DocumentFormat::pdf, sink);
  const FontMetrics metrics = doc->metrics();
  constexpr double size = 20, left = 20, top = 20;
  constexpr int rows = 3;
  const double cell = metrics.advance * size;
  const double pitch = (metrics.ascent + metrics.descent) * size;
  doc->begin_sheet(100, 100);
  doc->set_type(size, size);
  for (int row = 0; row < rows; ++row) {
    draw_text(*doc, U"\u2588\u2588", left, cell, top + metrics.ascent * size + row * pitch);
  }
  doc->end_sheet();
  doc->finish();

  TempDir dir;
  const std::string pdf = dir.file("out.pdf", sink.bytes);
  constexpr int scale = 4;  // pixels per point
  ASSERT_EQ(run("pdftoppm -r 288 -gray -singlefile " + quoted(pdf) + " " +
                quoted(dir.path() + "/blocks")).status, 0);
  const Image image = read_pgm(dir.path() + "/blocks.pgm");
  ASSERT_EQ(image.width, 100 * scale);
  ASSERT_EQ(image.height, 100 * scale);
  const double right = left + 2 * cell, bottom = top + rows * pitch;
  const int x0 = static_cast<int>(std::ceil(left * scale)), x1 = static_cast<int>(right * scale);
  const int y0 = static_cast<int>(std::ceil(top * scale)), y1 = static_cast<int>(bottom * scale);
  int light = 0;
  for (int y = y0 + 1; y < y1 - 1; ++y) {
    for (int x = x0 + 1; x < x1 - 1; ++x) light += image.at(x, y) >= 128;
  }
  EXPECT_EQ(light, 0) << "gaps between the blocks";
  // The edges: ink ends within a pixel of where the metrics say.
  for (int x = x0 + 1; x < x1 - 1; x += 7) {
    EXPECT_GT(image.at(x, y0 - 2), 200) << "ink above the top, x=" << x;
    EXPECT_GT(image.at(x, y1 + 2), 200) << "ink below the bottom, x=" << x;
  }
  for (int y = y0 + 1; y < y1 - 1; y += 7) {
    EXPECT_GT(image.at(x0 - 2, y), 200) << "ink left of the first cell, y=" << y;
    EXPECT_GT(image.at(x1 + 2, y), 200) << "ink right of the last cell, y=" << y;
  }
}

TEST(PsDocumentTest, GhostscriptReadsPagesAndText) {
  REQUIRE_TOOL("gs", "ghostscript");
  StringSink sink;
  const auto doc = document(DocumentFormat::ps, sink);
  const double cell = doc->metrics().advance * 10;
  doc->begin_sheet(595, 842);
  doc->outline("MAIN.C");
  doc->set_type(10, 10);
  draw_text(*doc, U"int main(void) {", 36, cell, 60);
  draw_text(*doc, U"\u2554\u2550\u2557 \u240c", 36, cell, 72);
  doc->end_sheet();
  doc->begin_sheet(842, 595);
  doc->outline("UTIL.H");
  draw_text(*doc, U"landscape sheet", 36, cell, 60);
  doc->end_sheet();
  doc->finish();
  EXPECT_EQ(sink.flushed_at.size(), 1u);
  EXPECT_NE(sink.bytes.find("\n%%Title: MAIN.C, UTIL.H\n"), npos);
  EXPECT_NE(sink.bytes.find("\n%%Pages: 2\n"), npos);

  TempDir dir;
  const std::string ps = dir.file("out.ps", sink.bytes);
  const CommandResult text =
      run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- " + quoted(ps));
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  for (const char* expected :
       {"int main(void) {", "\u2554\u2550\u2557 \u240c", "landscape sheet"}) {
    EXPECT_NE(text.out.find(expected), npos) << expected << " not in\n" << text.out;
  }

  if (!have_tool("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed (Debian package poppler-utils)";
  const std::string pdf = dir.path() + "/converted.pdf";
  ASSERT_EQ(run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" + quoted(pdf) +
                " " + quoted(ps)).status, 0);
  const std::string info = run("pdfinfo -f 1 -l 2 " + quoted(pdf)).out;
  EXPECT_NE(info.find("Pages:           2\n"), npos) << info;
  EXPECT_NE(info.find("Page    1 size:  595 x 842 pts (A4)\n"), npos) << info;
  EXPECT_NE(info.find("Page    2 size:  842 x 595 pts (A4)\n"), npos) << info;
}

// A PostScript document whose pages pass the megabyte held in memory: the
// rest go to the temporary file and come back after the fonts, every page
// in its place.
TEST(PsDocumentTest, PagesPastWhatIsHeldInMemoryComeBackInOrder) {
  REQUIRE_TOOL("gs", "ghostscript");
  StringSink sink;
  const auto doc = document(DocumentFormat::ps, sink);
  const double cell = doc->metrics().advance * 8;
  constexpr int sheets = 300;
  std::u32string row(60, U' ');
  for (int sheet = 0; sheet < sheets; ++sheet) {
    doc->begin_sheet(595, 842);
    doc->set_type(8, 8);
    char mark[16];
    std::snprintf(mark, sizeof mark, "sheet %03d", sheet);
    draw_text(*doc, std::u32string(mark, mark + std::strlen(mark)), 36, cell, 40);
    for (int line = 1; line < 60; ++line) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = static_cast<char32_t>(U'!' + (sheet * 31 + line * 7 + i) % 94);
      }
      draw_text(*doc, row, 36, cell, 40 + line * 12);
    }
    doc->end_sheet();
  }
  doc->finish();
  ASSERT_GT(sink.bytes.size(), 1024u * 1024u);
  EXPECT_NE(sink.bytes.find("\n%%Pages: 300\n"), npos);

  TempDir dir;
  const CommandResult text = run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- " +
                                 quoted(dir.file("out.ps", sink.bytes)));
  ASSERT_EQ(text.status, 0) << text.err;
  std::size_t at = 0;
  for (int sheet = 0; sheet < sheets; ++sheet) {
    char mark[16];
    std::snprintf(mark, sizeof mark, "sheet %03d", sheet);
    at = text.out.find(mark, at);
    ASSERT_NE(at, npos) << mark << " not found in its place";
  }
}

// A long document goes out as it is drawn, a batch of sheets at a time:
// never more than a few dozen sheets are held.
TEST(PdfDocumentTest, ALongDocumentGoesOutAsItIsDrawn) {
  StringSink sink;
  const auto doc = document(DocumentFormat::pdf, sink);
  const double cell = doc->metrics().advance * 8;
  std::vector<std::size_t> sent;
  for (int sheet = 0; sheet < 100; ++sheet) {
    doc->begin_sheet(595, 842);
    doc->set_type(8, 8);
    draw_text(*doc, U"sheet " + std::u32string(1, U'0' + sheet % 10), 36, cell, 60);
    doc->end_sheet();
    sent.push_back(sink.bytes.size());
  }
  for (std::size_t sheet = 40; sheet < sent.size(); ++sheet) {
    EXPECT_LT(sent[sheet - 40], sent[sheet]) << "nothing sent from sheet " << sheet - 40 << " to " << sheet;
  }
  doc->finish();
}

// Thirty full sheets of changing text, then the end.
void write_document(Surface& doc) {
  const double cell = doc.metrics().advance * 8;
  std::u32string row(60, U' ');
  for (int sheet = 0; sheet < 30; ++sheet) {
    doc.begin_sheet(595, 842);
    doc.set_type(8, 8);
    for (int line = 0; line < 60; ++line) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = static_cast<char32_t>(U'!' + (sheet * 31 + line * 7 + i) % 94);
      }
      draw_text(doc, row, 36, cell, 40 + line * 12);
    }
    doc.end_sheet();
  }
  doc.finish();
}

// A sink that fails at the first byte, in the middle or at the very last
// write makes the document fail with the sink's PrinterError, and keep
// failing; nothing is written past the failure.
TEST(WriteErrorTest, SinkFailureComesOutAsPrinterError) {
  for (const DocumentFormat format : {DocumentFormat::pdf, DocumentFormat::ps}) {
    StringSink whole;
    write_document(*document(format, whole));
    // PostScript comes out at the end, from its temporary file: more than
    // the 64 KiB the document gathers before writing.
    if (format == DocumentFormat::ps) {
      ASSERT_GT(whole.bytes.size(), 2u * 64 * 1024);
    }
    for (const std::size_t fail_after : {std::size_t{0}, whole.bytes.size() / 2, whole.bytes.size() - 1}) {
      SCOPED_TRACE((format == DocumentFormat::pdf ? "pdf, failing after " : "ps, failing after ") +
                   std::to_string(fail_after));
      StringSink failing;
      failing.fail_after = long(fail_after);
      const auto doc = document(format, failing);
      try {
        write_document(*doc);
        ADD_FAILURE() << "no error";
      } catch (const PrinterError& error) {
        EXPECT_EQ(error.line(), StringSink::refusal);
      }
      EXPECT_LE(failing.bytes.size(), fail_after);
      EXPECT_THROW(doc->finish(), PrinterError);
      EXPECT_THROW(doc->begin_sheet(595, 842), PrinterError);
    }
  }
}

// Fold marks in more sizes of type than the PDF keeps forms for are still
// drawn, and the documents stay sound.
TEST(FoldMarkTest, MarksInManySizesOfTypeAreDrawn) {
  REQUIRE_TOOL("qpdf", "qpdf");
  REQUIRE_TOOL("gs", "ghostscript");
  for (const DocumentFormat format : {DocumentFormat::pdf, DocumentFormat::ps}) {
    SCOPED_TRACE(format == DocumentFormat::pdf ? "pdf" : "ps");
    StringSink sink;
    const auto doc = document(format, sink);
    doc->begin_sheet(595, 842);
    for (int size = 6; size < 14; ++size) {
      doc->set_type(size, size);
      draw_text(*doc, U"folded", 36, doc->metrics().advance * size, 40.0 + 60 * (size - 6));
      doc->fold_mark(300, 40.0 + 60 * (size - 6));
    }
    doc->end_sheet();
    doc->finish();
    TempDir dir;
    const std::string file = dir.file(format == DocumentFormat::pdf ? "marks.pdf" : "marks.ps", sink.bytes);
    if (format == DocumentFormat::pdf) {
      const CommandResult check = run("qpdf --check " + quoted(file));
      EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
    const std::string png = dir.path() + "/marks.pgm";
    const CommandResult render = run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -sOutputFile=" +
                                     quoted(png) + " " + quoted(file));
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err, "");
    // Each mark darkens its cell right of x = 300.
    const Image image = read_pgm(png);
    ASSERT_GT(image.width, 0);
    for (int size = 6; size < 14; ++size) {
      const int baseline = 40 + 60 * (size - 6);
      int dark = 0;
      for (int y = baseline - size; y <= baseline; ++y) {
        for (int x = 300; x < 300 + size; ++x) dark += image.at(x, y) < 160;
      }
      EXPECT_GT(dark, 0) << "no mark at type size " << size;
    }
  }
}

}  // namespace
}  // namespace vellumix::testing
