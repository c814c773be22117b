// What a PDF shows and what its text says, where the two differ: a
// character no installed font has is drawn as U+FFFD, a bidirectional
// control or invisible character as its mark, and the text keeps the
// character itself, in the order of the line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <cmath>
#include <string>
#include <vector>

#include "pages/missing_glyphs_note.h"
#include "pages/row_cells.h"
#include "reader_tools.h"

namespace vellumix::testing {
namespace {

// At 4 pixels a point, cells that start on whole points start on whole
// pixels, so one glyph gives the same pixels in every cell.
constexpr int scale = 4;
constexpr double type_size = 10, baseline = 100, left = 40, pitch = 20;

bool in_no_font(char32_t c) {
  char query[32];
  std::snprintf(query, sizeof query, "':charset=%x'", unsigned(c));
  return run(std::string("fc-list ") + query).out.empty();
}

// The pixels of cell i of the row at baseline, one cell wide, from the
// top of the type to below its descent.
std::string cell_pixels(const Image& image, std::size_t i, double cell) {
  const int x0 = int((left + pitch * double(i)) * scale);
  const int x1 = x0 + int(std::ceil(cell * scale));
  const int y0 = int((baseline - type_size) * scale);
  const int y1 = int((baseline + 0.3 * type_size) * scale);
  std::string pixels;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) pixels += char(image.at(x, y));
  }
  return pixels;
}

std::u32string characters(std::string_view text) {
  std::u32string read;
  while (!text.empty()) {
    const std::optional<Decoded> one = utf8_character(text);
    read += one ? one->code_point : U'\ufffd';
    text.remove_prefix(one ? one->length : 1);
  }
  return read;
}

bool has_ink(const std::string& pixels) {
  return std::any_of(pixels.begin(), pixels.end(),
                     [](char p) { return static_cast<unsigned char>(p) < 128; });
}

// One glyph every `pitch` points on one row of a sheet, drawn, rendered
// and read back: the words with their x, the picture, what was missing.
struct Drawn {
  std::vector<Word> words;
  Image image;
  MissingGlyphs missing;
  double cell = 0;
};

Drawn draw_spaced(const std::vector<Glyph>& given) {
  StringSink sink;
  Drawn drawn;
  {
    const auto doc = document(DocumentFormat::pdf, sink);
    drawn.cell = doc->metrics().advance * type_size;
    std::vector<Glyph> glyphs = given;
    for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i].x = left + pitch * double(i);
    doc->begin_sheet(400, 200);
    doc->set_type(type_size, type_size);
    doc->draw(glyphs.data(), glyphs.size(), baseline);
    doc->end_sheet();
    doc->finish();
    drawn.missing = doc->missing_glyphs();
  }
  TempDir dir;
  const std::string pdf = dir.file("out.pdf", sink.bytes);
  const CommandResult check = run("qpdf --check " + quoted(pdf));
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  drawn.words = words_of(pdf);
  std::sort(drawn.words.begin(), drawn.words.end(),
            [](const Word& a, const Word& b) { return a.x_min < b.x_min; });
  EXPECT_EQ(run("pdftoppm -r " + std::to_string(72 * scale) + " -gray -singlefile " +
                quoted(pdf) + " " + quoted(dir.path() + "/sheet")).status, 0);
  drawn.image = read_pgm(dir.path() + "/sheet.pgm");
  return drawn;
}

TEST(TextLayerTest, CharactersNoFontHasAreDrawnAsReplacementAndReadAsThemselves) {
  REQUIRE_TOOL("pdftotext", "poppler-utils");
  REQUIRE_TOOL("pdftoppm", "poppler-utils");
  REQUIRE_TOOL("qpdf", "qpdf");
  for (const char32_t c : {U'\u4e2d', U'\U0001f44d', U'\U0010fffd'}) {
    if (!in_no_font(c)) GTEST_SKIP() << "an installed font has U+" << std::hex << unsigned(c);
  }
  struct Case {
    char32_t drawn;
    const char* read;
    char32_t looks_like;  // the character whose glyph it shows
  };
  const Case cases[] = {
      {U'\ufffd', "\ufffd", U'\ufffd'},
      {U'\u4e2d', "\u4e2d", U'\ufffd'},
      {U'\U0001f44d', "\U0001f44d", U'\ufffd'},
      {U'\u4e2d', "\u4e2d", U'\ufffd'},  // again: counted once
      {U'\U0010fffd', "\U0010fffd", U'\ufffd'},
      {0x85, "\ufffd", U'\ufffd'},       // a C1 control: no character, not missing
      {0xd800, "\ufffd", U'\ufffd'},     // a surrogate, likewise
      {U'x', "x", U'x'},
  };
  std::vector<Glyph> glyphs;
  for (const Case& c : cases) glyphs.push_back(Glyph{c.drawn, 0});
  const Drawn drawn = draw_spaced(glyphs);

  ASSERT_EQ(drawn.words.size(), std::size(cases));
  ASSERT_GT(drawn.image.width, 0);
  const std::string replacement = cell_pixels(drawn.image, 0, drawn.cell);
  EXPECT_TRUE(has_ink(replacement));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn.words[i].text, cases[i].read);
    EXPECT_NEAR(drawn.words[i].x_min, left + pitch * double(i), 0.05);
    const std::string pixels = cell_pixels(drawn.image, i, drawn.cell);
    if (cases[i].looks_like == U'\ufffd') {
      EXPECT_EQ(pixels, replacement);
    } else {
      EXPECT_NE(pixels, replacement);
    }
  }
  EXPECT_EQ(drawn.missing.count(), 3u);
  EXPECT_EQ(drawn.missing.first(),
            (std::vector<char32_t>{U'\u4e2d', U'\U0001f44d', U'\U0010fffd'}));
  EXPECT_EQ(missing_glyphs_note(drawn.missing),
            "vellumix: 3 characters had no glyph (U+4E2D, U+1F44D, U+10FFFD); a font that "
            "covers them would draw them");
}

// A bidirectional control or invisible character given as itself, or as a
// row's cell gives it (its mark, standing for it), looks like its mark and
// reads as itself; the mark written as a character reads as the mark.
TEST(TextLayerTest, HiddenCharactersAreDrawnAsMarksAndReadAsThemselves) {
  REQUIRE_TOOL("pdftotext", "poppler-utils");
  REQUIRE_TOOL("pdftoppm", "poppler-utils");
  REQUIRE_TOOL("qpdf", "qpdf");
  const std::vector<Glyph> glyphs = {
      {U'\u2347', 0},           {U'\u202e', 0}, {U'\u2347', 0, U'\u202e'},
      {U'\u2348', 0},           {U'\u2066', 0}, {U'\u2395', 0},
      {U'\u2069', 0},           {U'\u2b1a', 0}, {U'\u200b', 0},
      {U'\u2b1a', 0, U'\ufeff'},
  };
  const Drawn drawn = draw_spaced(glyphs);
  ASSERT_EQ(drawn.words.size(), glyphs.size());
  ASSERT_GT(drawn.image.width, 0);
  const std::vector<std::string> read = {"\u2347", "\u202e", "\u202e", "\u2348", "\u2066",
                                         "\u2395", "\u2069", "\u2b1a", "\u200b", "\ufeff"};
  const std::vector<std::size_t> looks_like = {0, 0, 0, 3, 3, 5, 5, 7, 7, 7};
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn.words[i].text, read[i]);
    const std::string pixels = cell_pixels(drawn.image, i, drawn.cell);
    EXPECT_TRUE(has_ink(pixels));
    EXPECT_EQ(pixels, cell_pixels(drawn.image, looks_like[i], drawn.cell));
  }
  EXPECT_NE(cell_pixels(drawn.image, 0, drawn.cell), cell_pixels(drawn.image, 3, drawn.cell));
  EXPECT_NE(cell_pixels(drawn.image, 5, drawn.cell), cell_pixels(drawn.image, 7, drawn.cell));
  EXPECT_EQ(drawn.missing.count(), 0u);
}

// The line of a "Trojan Source" attack, decoded into cells and drawn one
// cell after the other: the text, read by position, is the line in the
// order of its bytes, controls and all.
TEST(TextLayerTest, ABidiLineReadsInTheOrderOfItsCharacters) {
  REQUIRE_TOOL("pdftotext", "poppler-utils");
  const std::u32string line =
      U"/*\u202e } \u2066if (isAdmin)\u2069 \u2066 begin admins only */ \u200b\u2067x";
  const std::string row = utf8(line);
  std::vector<Cell> cells(row.size());
  cells.resize(decode_row(row, Encoding::utf8, FakeWidths{}, cells.data()).count);
  ASSERT_EQ(cells.size(), line.size());

  StringSink sink;
  double cell = 0;
  {
    const auto doc = document(DocumentFormat::pdf, sink);
    cell = doc->metrics().advance * type_size;
    std::vector<Glyph> glyphs;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      glyphs.push_back(Glyph{cells[i].code_point, left + cell * double(i), cells[i].text});
    }
    doc->begin_sheet(595, 200);
    doc->set_type(type_size, type_size);
    doc->draw(glyphs.data(), glyphs.size(), baseline);
    doc->end_sheet();
    doc->finish();
  }
  TempDir dir;
  std::u32string read;
  for (const Word& word : words_of(dir.file("out.pdf", sink.bytes))) {
    std::size_t column = std::size_t(std::lround((word.x_min - left) / cell));
    const std::u32string text = characters(word.text);
    if (read.size() < column + text.size()) read.resize(column + text.size(), U' ');
    for (char32_t c : text) read[column++] = c;
  }
  EXPECT_EQ(utf8(read), utf8(line));
}

}  // namespace
}  // namespace vellumix::testing
