// Raster pages written to files by the built program: a strict reader of
// PWG Raster and Apple raster takes every page, the headers say what the
// run asked for, and each page shows what the PDF of the same run shows
// when poppler renders it at the same resolution.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sandbox.h"
#include "tests/support/raster_reader.h"

namespace {

using vellumix::testing::compare_ink;
using vellumix::testing::gray_of;
using vellumix::testing::GrayImage;
using vellumix::testing::InkDifference;
using vellumix::testing::RasterStream;
using vellumix::testing::read_gray_pgm;
using vellumix::testing::read_raster;
using vellumix::testing::turned_right;

std::string tool(const std::string& name) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    const std::string candidate = std::string(dir) + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// A C file of `lines` lines with keywords, comments and a long line that
// folds, so a page has plain, bold and oblique type and fold marks.
std::string source(int lines) {
  std::string text = "/* A file to print. */\n#include <stdio.h>\n";
  for (int i = 0; i < lines; ++i) {
    text += "static int value_" + std::to_string(i) + " = " + std::to_string(i * 7) +
            ";  /* the value */\n";
    if (i % 23 == 5) text += "const char* long_line = \"" + std::string(150, 'w') + "\";\n";
  }
  return text;
}

class RasterFiles : public e2e::Sandbox {
 protected:
  // The run's raster pages in `name`, with the same run's PDF beside it.
  RasterStream print(const std::vector<std::string>& options, const std::string& name) {
    std::vector<std::string> args = options;
    args.push_back("--printer=" + name);
    args.push_back("listing.c");
    const e2e::Outcome outcome = run(args);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    args = options;
    args.push_back("--printer=listing.pdf");
    args.push_back("--format=pdf");
    args.push_back("listing.c");
    EXPECT_EQ(run(args).exit_status, 0);
    return read_raster(e2e::read_file(path(name)));
  }

  // Page `page` (from 1) of the PDF as poppler renders it in gray.
  GrayImage pdf_page(int page, int dpi) {
    e2e::Command render;
    render.program = tool("pdftoppm");
    render.args = {"-gray", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                   std::to_string(page), "-singlefile", "listing.pdf", "ref"};
    render.env = e2e::environment_with({});
    render.cwd = dir();
    const e2e::Outcome outcome = e2e::run(render);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    if (!exists("ref.pgm")) {
      ADD_FAILURE() << "pdftoppm left no page";
      return {};
    }
    GrayImage image = read_gray_pgm(e2e::read_file(path("ref.pgm")));
    std::remove(path("ref.pgm").c_str());
    return image;
  }

  int pdf_pages() {
    e2e::Command info;
    info.program = tool("pdfinfo");
    info.args = {"listing.pdf"};
    info.env = e2e::environment_with({});
    info.cwd = dir();
    const e2e::Outcome outcome = e2e::run(info);
    const std::size_t at = outcome.out.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(outcome.out.c_str() + at + 6);
  }
};

// Within a few percent of the inked pixels, a pixel's reach apart: the
// same glyphs in the same places (the time in the header may differ).
::testing::AssertionResult SameInk(const GrayImage& raster, const GrayImage& pdf) {
  if (raster.width == 0 || pdf.width == 0) return ::testing::AssertionFailure() << "no picture";
  if (std::abs(int(raster.width) - int(pdf.width)) > 2 ||
      std::abs(int(raster.height) - int(pdf.height)) > 2) {
    return ::testing::AssertionFailure() << "raster page " << raster.width << "x" << raster.height
                                         << ", PDF page " << pdf.width << "x" << pdf.height;
  }
  const InkDifference d = compare_ink(raster, pdf);
  const double limit = 0.03 * double(d.inked_b);
  if (d.inked_b > 1000 && d.only_a <= limit && d.only_b <= limit &&
      std::abs(double(d.inked_a) - double(d.inked_b)) <= 0.05 * double(d.inked_b)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "inked: raster " << d.inked_a << ", PDF " << d.inked_b << "; only in the raster "
         << d.only_a << ", only in the PDF " << d.only_b;
}

#define SKIP_WITHOUT_POPPLER()                           \
  if (tool("pdftoppm").empty() || tool("pdfinfo").empty()) \
  GTEST_SKIP() << "poppler-utils is not installed"

TEST_F(RasterFiles, PagesMatchThePdfInEveryFormAndType) {
  SKIP_WITHOUT_POPPLER();
  write_file("listing.c", source(130));
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* file;
    bool apple;
    unsigned bits;
    unsigned colour_space;
    int dpi;
  } cases[] = {
      {"PWG by the file's extension", {"--paper=a4"}, "out.pwg", false, 8, 18, 600},
      {"Apple raster by the file's extension", {"--paper=letter"}, "out.URF", true, 8, 0, 600},
      {"PWG by --format into any file, in colour", {"--format=pwg", "--color", "--paper=a4"},
       "out.bin", false, 24, 19, 600},
      {"Apple raster in colour", {"--format=urf", "--color", "--paper=a4"}, "out.raster", true,
       24, 1, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RasterStream stream = print(c.options, c.file);
    EXPECT_EQ(stream.apple, c.apple);
    ASSERT_EQ(int(stream.pages.size()), pdf_pages());
    const bool letter = c.options.back() == "--paper=letter";
    for (const auto& page : stream.pages) {
      EXPECT_EQ(page.bits_per_pixel, c.bits);
      EXPECT_EQ(page.colour_space, c.colour_space);
      EXPECT_EQ(page.x_dpi, unsigned(c.dpi));
      EXPECT_EQ(page.y_dpi, unsigned(c.dpi));
      // The paper's size at the resolution, to the pixel.
      EXPECT_EQ(page.width, letter ? 5100u : 4960u);
      EXPECT_NEAR(page.height, letter ? 6600u : 7016u, 1);
      if (!c.apple) {
        EXPECT_EQ(page.media, letter ? "na_letter_8.5x11in" : "iso_a4_210x297mm");
      }
    }
    EXPECT_TRUE(SameInk(gray_of(stream.pages[0]), pdf_page(1, c.dpi)));
    EXPECT_TRUE(SameInk(gray_of(stream.pages[1]), pdf_page(2, c.dpi)));
  }
}

// Two pages a sheet lie across it: the raster page stands upright, the
// sheet turned a quarter to the left on it.
TEST_F(RasterFiles, ASheetLyingAcrossIsTurnedOntoUprightPaper) {
  SKIP_WITHOUT_POPPLER();
  write_file("listing.c", source(200));
  const RasterStream stream = print({"--nup=2", "--paper=a4"}, "out.pwg");
  ASSERT_EQ(int(stream.pages.size()), pdf_pages());
  ASSERT_FALSE(stream.pages.empty());
  EXPECT_EQ(stream.pages[0].width, 4960u);
  EXPECT_NEAR(stream.pages[0].height, 7016u, 1);
  EXPECT_TRUE(SameInk(turned_right(gray_of(stream.pages[0])), pdf_page(1, 600)));
}

// The inked pixels of the columns left of the first gap after the first
// inked column: on a --changes page, the change bars' strip left of the
// line numbers.
GrayImage left_strip(const GrayImage& image) {
  auto inked = [&](unsigned x) {
    for (unsigned y = 0; y < image.height; ++y) {
      if (image.at(x, y) < 128) return true;
    }
    return false;
  };
  unsigned x = 0;
  while (x < image.width && !inked(x)) ++x;
  while (x < image.width && inked(x)) ++x;
  GrayImage strip;
  strip.width = x;
  strip.height = image.height;
  for (unsigned y = 0; y < image.height; ++y) {
    for (unsigned i = 0; i < x; ++i) strip.pixels.push_back(image.at(i, y));
  }
  return strip;
}

// Change bars (filled rectangles in the margin) on a raster page are where
// the same run's PDF has them and in their gray, on an upright sheet and on
// one lying across the paper, in gray and colour.
TEST_F(RasterFiles, ChangeBarsAreWhereThePdfHasThem) {
  SKIP_WITHOUT_POPPLER();
  const std::string git = tool("git");
  if (git.empty()) GTEST_SKIP() << "git is not installed";
  auto git_run = [&](const std::vector<std::string>& args) {
    e2e::Command command;
    command.program = git;
    command.args = {"-c", "user.name=t", "-c", "user.email=t@example.org"};
    command.args.insert(command.args.end(), args.begin(), args.end());
    command.env = e2e::environment_with({{"HOME", dir()}, {"GIT_CONFIG_NOSYSTEM", "1"}});
    command.cwd = dir();
    const e2e::Outcome outcome = e2e::run(command);
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  };
  write_file("listing.c", source(130));
  ASSERT_NO_FATAL_FAILURE(git_run({"init", "-q"}));
  ASSERT_NO_FATAL_FAILURE(git_run({"add", "listing.c"}));
  ASSERT_NO_FATAL_FAILURE(git_run({"commit", "-q", "-m", "first"}));
  // Lines changed near the top of the first page, some removed further
  // down, lines added on the second page.
  std::string text = source(130);
  text.replace(text.find("value_2 "), 6, "VALUE_");
  text.erase(text.find("static int value_20 "), text.find("static int value_24 ") -
                                                       text.find("static int value_20 "));
  const std::size_t later = text.find("static int value_70 ");
  text.insert(later, "int added_a;\nint added_b;\nint added_c;\n");
  write_file("listing.c", text);
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool turned;
  } cases[] = {
      {"upright, gray", {"--changes", "--paper=a4"}, false},
      {"upright, colour", {"--changes", "--color", "--paper=a4"}, false},
      {"two pages lying across the sheet", {"--changes", "--nup=2", "--paper=a4"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RasterStream stream = print(c.options, "out.pwg");
    ASSERT_EQ(int(stream.pages.size()), pdf_pages());
    ASSERT_GE(stream.pages.size(), 1u);
    const GrayImage raster =
        c.turned ? turned_right(gray_of(stream.pages[0])) : gray_of(stream.pages[0]);
    const GrayImage pdf = pdf_page(1, 600);
    const GrayImage pdf_bars = left_strip(pdf);
    // The strip is the bars' alone: narrow, well left of the text.
    ASSERT_GT(pdf_bars.width, 0u);
    ASSERT_LT(pdf_bars.width, pdf.width / 4);
    GrayImage raster_bars = left_strip(raster);
    EXPECT_NEAR(double(raster_bars.width), double(pdf_bars.width), 2.0);
    const InkDifference d = compare_ink(raster_bars, pdf_bars);
    EXPECT_GT(d.inked_b, 500u);
    EXPECT_LE(d.only_a, d.inked_b / 50) << "inked: raster " << d.inked_a << ", PDF " << d.inked_b;
    EXPECT_LE(d.only_b, d.inked_b / 50) << "inked: raster " << d.inked_a << ", PDF " << d.inked_b;
    EXPECT_NEAR(double(d.inked_a), double(d.inked_b), 0.03 * double(d.inked_b));
    // Filled in the documents' gray, not black: the strip's darkest
    // pixels are the bars' insides.
    std::size_t bar_gray = 0, black = 0;
    for (std::uint8_t v : raster_bars.pixels) {
      if (v >= 92 && v <= 112) ++bar_gray;
      if (v < 60) ++black;
    }
    EXPECT_GT(bar_gray, d.inked_a / 2);
    EXPECT_EQ(black, 0u);
    // And the page as a whole still matches.
    EXPECT_TRUE(SameInk(raster, pdf));
  }
}

// A run that draws nothing leaves no file; a file that was there stays.
TEST_F(RasterFiles, ARunThatDrawsNothingWritesNoFile) {
  write_file("empty.c", "");
  EXPECT_EQ(run({"--printer=none.pwg", "empty.c"}).exit_status, 0);
  EXPECT_FALSE(exists("none.pwg"));
  write_file("kept.urf", "earlier");
  EXPECT_EQ(run({"--printer=kept.urf", "empty.c"}).exit_status, 0);
  EXPECT_EQ(e2e::read_file(path("kept.urf")), "earlier");
}

}  // namespace
