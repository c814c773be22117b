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

}  // namespace
}  // namespace vellumix::testing
