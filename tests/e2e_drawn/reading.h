#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {

// Copying a drawn document's text out with a reader must give the listing:
// every sheet's rows from top to bottom, each row's characters in the
// order of its cells, those drawn from a fallback font and the control
// pictures where they stand. Readers space words as they see fit (one
// blank or the gap's width, an indent before each line), so rows are
// compared without their blanks; rows that show nothing are left out.

// The rows of a reader's text so: each line without its blanks (spaces,
// tabs, form feeds), empty lines dropped, the header's stamp row masked.
std::vector<std::string> copied_rows(const std::string& text);

// The rows the raw listing's pages should be copied as, in the same form.
std::vector<std::string> listing_rows(const std::vector<std::vector<std::u32string>>& raw);

// `read` is `expected` row for row; else where they part, with the rows
// around that place on both sides.
::testing::AssertionResult SameRows(const std::vector<std::string>& expected,
                                    const std::vector<std::string>& read);

// A run of files made to test reading order: rows with tabs, characters
// the chosen font lacks (drawn from other installed fonts, monospaced and
// proportional) alone and inside words, control pictures inside words and
// at both ends of rows, over more than one page.
class ReadingTest : public DrawnTest {
 protected:
  // Writes the files and returns them as arguments. With `beyond_bmp`, a
  // file of characters beyond the Basic Multilingual Plane comes last.
  std::vector<std::string> write_fixture(bool beyond_bmp);

  // Prints the fixture as `document` (its format from the name) and checks
  // that `read(document)`'s text gives the rows of the raw listing. Skips
  // the test when the installed fonts do not fit the fixture: the default
  // font has one of the fallback characters, or no font does.
  void expect_reads_listing(const std::string& document, bool beyond_bmp,
                            std::string (*read)(const std::string& document));
};

}  // namespace drawn
