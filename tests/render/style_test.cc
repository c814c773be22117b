// Faces and colours: each face of the family is its own embedded font, a
// face the family lacks is made from the regular one, a colour fills its
// run, and no face moves a glyph out of its cell or out of the text.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "reader_tools.h"

namespace vellumix::testing {
namespace {

constexpr double type_size = 20;
constexpr double left = 36;

struct StyledRow {
  Style style;
  std::u32string text;
};

// One sheet of the given runs, one above the other, in the document's
// format; the bytes of the document.
std::string draw_runs(DocumentFormat format, const FontChoice& font, const std::vector<StyledRow>& runs) {
  StringSink sink;
  const auto doc = make_document(format, font, sink);
  const double cell = doc->metrics().advance * type_size;
  doc->begin_sheet(595, 842);
  doc->set_type(type_size, type_size);
  double baseline = 60;
  for (const StyledRow& row : runs) {
    doc->set_style(row.style);
    draw_text(*doc, row.text, left, cell, baseline);
    baseline += 40;
  }
  doc->end_sheet();
  doc->finish();
  return sink.bytes;
}

const Style bold{Face::bold, {}};
const Style oblique{Face::oblique, {}};
const Style bold_oblique{Face::bold_oblique, {}};
// Channels of a fifth each, which every reader turns back into the same bytes.
const Style red{Face::regular, {204, 51, 51}};
const Style gray{Face::regular, {102, 102, 102}};

// The family's own faces are embedded as fonts of their own, and
// pdftohtml reads each run's face and colour back.
TEST(StyleTest, TheFamilysFacesAndColoursReadBack) {
  REQUIRE_TOOL("pdftohtml", "poppler-utils");
  REQUIRE_TOOL("pdffonts", "poppler-utils");
  const std::vector<StyledRow> runs = {{Style{}, U"plain"},     {bold, U"bold"},
                                 {oblique, U"slanted"},   {bold_oblique, U"both"},
                                 {red, U"red"},           {gray, U"gray"}};
  TempDir dir;
  const std::string pdf =
      dir.file("styles.pdf", draw_runs(DocumentFormat::pdf, find_monospaced_font(default_font_family), runs));
  const std::string fonts = run("pdffonts " + quoted(pdf)).out;
  for (const char* face : {"+DejaVuSansMono ", "+DejaVuSansMono-Bold ", "+DejaVuSansMono-Oblique ",
                           "+DejaVuSansMono-BoldOblique "}) {
    EXPECT_NE(fonts.find(face), std::string::npos) << face << " in\n" << fonts;
  }
  const std::string xml = run("pdftohtml -xml -i -stdout " + quoted(pdf)).out;
  // Each text run with its font entry: family, colour.
  std::map<std::string, std::string> font_of;
  const std::regex font_entry(R"re(<fontspec id="(\d+)"[^>]*family="([^"]*)" color="([^"]*)"/>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), font_entry); it != std::sregex_iterator(); ++it) {
    font_of[(*it)[1]] = std::string((*it)[2]) + " " + std::string((*it)[3]);
  }
  // pdftohtml tells the faces by <b> and <i> around the run.
  std::map<std::string, std::string> run_font;
  const std::regex text(R"re(<text [^>]*font="(\d+)"[^>]*>((?:<[bi]>)*)([a-z]+))re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), text); it != std::sregex_iterator(); ++it) {
    run_font[(*it)[3]] = font_of[(*it)[1]] + " " + std::string((*it)[2]);
  }
  struct Expect {
    const char* word;
    const char* shown;  // family, colour, face tags
  } const expected[] = {
      {"plain", "DejaVuSansMono #000000 "},    {"bold", "DejaVuSansMono #000000 <b>"},
      {"slanted", "DejaVuSansMono #000000 <i>"}, {"both", "DejaVuSansMono #000000 <"},
      {"red", "DejaVuSansMono #cc3333 "},      {"gray", "DejaVuSansMono #666666 "},
  };
  for (const Expect& e : expected) {
    const std::string got = run_font[e.word];
    EXPECT_NE(got.find(e.shown), std::string::npos) << e.word << ": " << got;
  }
  EXPECT_NE(run_font["both"].find("<b>"), std::string::npos) << run_font["both"];
  EXPECT_NE(run_font["both"].find("<i>"), std::string::npos) << run_font["both"];
}

// Dark pixels in a band of the rendered sheet, rows [top, bottom) at 72
// dpi times scale.
int dark_pixels(const Image& image, int top, int bottom) {
  int dark = 0;
  for (int y = top; y < bottom && y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) dark += image.at(x, y) < 128;
  }
  return dark;
}

// A family known only by another name has none of its faces: bold is made
// with thicker strokes and oblique with a slant, in PDF and PostScript,
// and the text still reads as it was drawn.
TEST(StyleTest, AFaceTheFamilyLacksIsMade) {
  REQUIRE_TOOL("gs", "ghostscript");
  REQUIRE_TOOL("pdftotext", "poppler-utils");
  FontChoice font = find_monospaced_font(default_font_family);
  font.family = "Vellumix No Such Family";
  font.faces = {};
  // A plain row after a bold one in the same font and type is plain again.
  const std::vector<StyledRow> runs = {{Style{}, U"MWMWMWMW"}, {bold, U"MWMWMWMW"},
                                       {oblique, U"MWMWMWMW"}, {bold, U"MWMWMWMW"},
                                       {Style{}, U"MWMWMWMW"}};
  for (const DocumentFormat format : {DocumentFormat::pdf, DocumentFormat::ps}) {
    SCOPED_TRACE(format == DocumentFormat::pdf ? "pdf" : "ps");
    TempDir dir;
    const std::string doc = dir.file(format == DocumentFormat::pdf ? "made.pdf" : "made.ps",
                                     draw_runs(format, font, runs));
    const std::string png = dir.path() + "/sheet.pgm";
    const CommandResult render = run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -sOutputFile=" +
                                     quoted(png) + " " + quoted(doc));
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err, "");
    const Image image = read_pgm(png);
    ASSERT_GT(image.width, 0);
    // Rows stand at baselines 60, 100, 140, 180, 220 points.
    const int plain = dark_pixels(image, 40, 70);
    const int thick = dark_pixels(image, 80, 110);
    const int slanted = dark_pixels(image, 120, 150);
    const int plain_again = dark_pixels(image, 200, 230);
    EXPECT_GT(thick, plain * 6 / 5) << "bold " << thick << " against " << plain;
    EXPECT_EQ(plain_again, plain);
    EXPECT_GT(slanted, plain * 8 / 10);
    EXPECT_LT(slanted, plain * 12 / 10);
    // A slant moves the tops of the letters right of where they stand.
    auto right_edge = [&](int y) {
      for (int x = image.width - 1; x >= 0; --x) {
        if (image.at(x, y) < 128) return x;
      }
      return -1;
    };
    EXPECT_GT(right_edge(127), right_edge(47) + 1);

    if (format == DocumentFormat::pdf) {
      const std::vector<Word> words = words_of(doc);
      ASSERT_EQ(words.size(), 5u);
      for (const Word& word : words) EXPECT_EQ(word.text, "MWMWMWMW");
    }
  }
}

// A row drawn in one call in pieces of their own styles is the row drawn
// piece by piece: the same picture and, in a PDF, the same words in the
// same places; the style after it is its last piece's. With the family's
// faces and with faces made (bold stroked, oblique slanted), where a made
// bold's stroke must follow the colour of each piece.
TEST(StyleTest, ARowInStyledPiecesIsTheSameAsThePiecesOneByOne) {
  REQUIRE_TOOL("gs", "ghostscript");
  REQUIRE_TOOL("pdftotext", "poppler-utils");
  const Style blue_bold{Face::bold, {0, 0, 150}};
  const Style green_oblique{Face::oblique, {0, 105, 0}};
  // Each row's pieces; an empty piece draws nothing.
  const std::vector<std::vector<StyledRow>> rows = {
      {{Style{}, U"int "}, {bold, U"main"}, {Style{}, U"(void) "}, {green_oblique, U"/* x */"}},
      {{gray, U"\"s\""}, {blue_bold, U"if"}, {Style{}, U""}, {red, U"(("}, {bold_oblique, U"MW"}},
      {{blue_bold, U"return"}, {blue_bold, U" 0;"}, {bold, U"}"}},
      {{oblique, U"only one piece"}},
  };
  FontChoice own = find_monospaced_font(default_font_family);
  FontChoice made = own;
  made.family = "Vellumix No Such Family";
  for (const DocumentFormat format : {DocumentFormat::pdf, DocumentFormat::ps}) {
    for (const FontChoice& font : {own, made}) {
      SCOPED_TRACE(std::string(format == DocumentFormat::pdf ? "pdf" : "ps") + ", " + font.family);
      std::string drawn[2];
      for (int by_pieces = 0; by_pieces < 2; ++by_pieces) {
        StringSink sink;
        const auto doc = make_document(format, font, sink);
        const double cell = doc->metrics().advance * type_size;
        doc->begin_sheet(595, 842);
        doc->set_type(type_size, type_size);
        double baseline = 60;
        for (const std::vector<StyledRow>& row : rows) {
          std::vector<Glyph> glyphs;
          std::vector<StyleRun> runs;
          for (const StyledRow& piece : row) {
            for (const char32_t c : piece.text) {
              glyphs.push_back(Glyph{c, left + cell * double(glyphs.size())});
            }
            runs.push_back(StyleRun{glyphs.size(), piece.style});
          }
          if (by_pieces) {
            std::size_t from = 0;
            for (const StyleRun& run : runs) {
              doc->set_style(run.style);
              if (run.end > from) doc->draw(glyphs.data() + from, run.end - from, baseline);
              from = run.end;
            }
          } else {
            doc->draw_runs(glyphs.data(), runs.data(), runs.size(), baseline);
          }
          baseline += 40;
        }
        // In the style the last row's last piece left.
        draw_text(*doc, U"after", left, cell, baseline);
        doc->end_sheet();
        doc->finish();
        drawn[by_pieces] = sink.bytes;
      }
      TempDir dir;
      const char* suffix = format == DocumentFormat::pdf ? ".pdf" : ".ps";
      Image images[2];
      std::vector<Word> words[2];
      for (int k = 0; k < 2; ++k) {
        const std::string doc = dir.file(std::string(k ? "pieces" : "row") + suffix, drawn[k]);
        const std::string png = dir.path() + (k ? "/pieces.pgm" : "/row.pgm");
        const CommandResult render = run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -sOutputFile=" +
                                         quoted(png) + " " + quoted(doc));
        ASSERT_EQ(render.status, 0) << render.err;
        EXPECT_EQ(render.err, "");
        images[k] = read_pgm(png);
        if (format == DocumentFormat::pdf) words[k] = words_of(doc);
      }
      ASSERT_GT(images[0].width, 0);
      EXPECT_EQ(images[0].width, images[1].width);
      ASSERT_EQ(images[0].pixels.size(), images[1].pixels.size());
      // A glyph placed along the string or by a move of its own stands
      // within a thousandth of a point of the other, which may turn a
      // pixel or two at an edge, no more.
      int differing = 0;
      for (std::size_t p = 0; p < images[0].pixels.size(); ++p) {
        differing += images[0].pixels[p] != images[1].pixels[p];
      }
      EXPECT_LE(differing, 6) << "the pictures differ";
      // The bold "after" shows the style carried over.
      EXPECT_GT(dark_pixels(images[0], 200, 230), 0);
      ASSERT_EQ(words[0].size(), words[1].size());
      for (std::size_t w = 0; w < words[0].size(); ++w) {
        EXPECT_EQ(words[0][w].text, words[1][w].text);
        EXPECT_NEAR(words[0][w].x_min, words[1][w].x_min, 0.01) << words[0][w].text;
        EXPECT_NEAR(words[0][w].x_max, words[1][w].x_max, 0.01) << words[0][w].text;
        EXPECT_NEAR(words[0][w].y_min, words[1][w].y_min, 0.01) << words[0][w].text;
      }
      if (format == DocumentFormat::pdf) {
        ASSERT_EQ(words[0].size(), 12u);
        EXPECT_EQ(words[0][0].text, "int");
        EXPECT_EQ(words[0][2].text, "/*");
        EXPECT_EQ(words[0].back().text, "after");
        // A slanted row below a slanted row starts where the rows start.
        EXPECT_NEAR(words[0][words[0].size() - 4].x_min, left, 0.01);
        EXPECT_NEAR(words[0].back().x_min, left, 0.01);
      }
    }
  }
}

}  // namespace
}  // namespace vellumix::testing
