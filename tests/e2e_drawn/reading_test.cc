// Copying text out of a drawn document gives the listing, with each reader
// that copies it the way the document is drawn today: every sheet's rows
// top to bottom, each row's characters in their cells' order, fallback
// glyphs and control pictures in their place. The readers that copy in
// the order of the drawing are held to the same in reading_order_test.cc.

#include "reading.h"

namespace drawn {
namespace {

// poppler's layout mode places every character by where it is drawn.
TEST_F(ReadingTest, PopplerLayoutCopiesTheListing) {
  SKIP_WITHOUT("pdftotext", "fc-list");
  expect_reads_listing("out.pdf", true, [](const std::string& pdf) {
    return poppler_text(pdf, "-layout");
  });
}

// Ghostscript's text of a PDF. Its text device gives a character beyond
// the BMP as broken UTF-8 (from the PDF's map) or not at all (from
// PostScript), however the document says it, so the fixture keeps to the
// BMP with ghostscript.
TEST_F(ReadingTest, GhostscriptCopiesThePdfListing) {
  SKIP_WITHOUT("gs", "fc-list");
  expect_reads_listing("out.pdf", false, ghostscript_text);
}

// Every reader reads the same documents without a warning or an error.
TEST_F(ReadingTest, ReadersReadWithoutAWord) {
  SKIP_WITHOUT("pdftotext", "qpdf", "gs", "mutool", "fc-list");
  const std::vector<std::string> args = write_fixture(true);
  for (const char* document : {"out.pdf", "out.ps"}) {
    std::vector<std::string> drawn_args = args;
    drawn_args.push_back(std::string("--printer=") + document);
    print_ok(drawn_args);
  }
  const std::string pdf = path("out.pdf"), ps = path("out.ps");
  e2e::Outcome check = read_with("qpdf", {"--check", pdf});
  EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos)
      << check.out;
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(poppler_complaints(pdf), "");
  EXPECT_EQ(mutool_complaints(pdf), "");
  EXPECT_EQ(ghostscript_complaints(pdf), "");
  EXPECT_EQ(ghostscript_complaints(ps), "");
}

}  // namespace
}  // namespace drawn
