// Copying text out of a drawn document with the readers that follow the
// order of the drawing, MuPDF and poppler's raw mode, and with ghostscript
// from PostScript. They give the listing only when each row is drawn in
// the order of its cells, the glyphs of fallback fonts and the control
// pictures among the others and in the same text run, not after them
// (drawn font by font, MuPDF reads them after the row's text and
// ghostscript puts a row's fallback glyphs on a line of their own).

#include "reading.h"

namespace drawn {
namespace {

TEST_F(ReadingTest, InDrawingOrderMutoolCopiesTheListing) {
  SKIP_WITHOUT("mutool", "fc-list");
  expect_reads_listing("out.pdf", true, mutool_text);
}

TEST_F(ReadingTest, InDrawingOrderPopplerRawCopiesTheListing) {
  SKIP_WITHOUT("pdftotext", "fc-list");
  expect_reads_listing("out.pdf", true, [](const std::string& pdf) {
    return poppler_text(pdf, "-raw");
  });
}

// As in reading_test.cc, ghostscript keeps to the BMP.
TEST_F(ReadingTest, InDrawingOrderGhostscriptCopiesThePostScriptListing) {
  SKIP_WITHOUT("gs", "fc-list");
  expect_reads_listing("out.ps", false, ghostscript_text);
}

}  // namespace
}  // namespace drawn
