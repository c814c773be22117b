#include "pages/paper.h"

#include <gtest/gtest.h>

namespace vellumix {
namespace {

constexpr double mm = 72 / 25.4;

TEST(Paper, SizesInPointsUpright) {
  struct Case {
    const char* name;
    const char* known_as;
    double width;
    double height;
  } cases[] = {
      {"a4", "a4", 210 * mm, 297 * mm},      {"A3", "a3", 297 * mm, 420 * mm},
      {"a5", "a5", 148 * mm, 210 * mm},      {"B5", "b5", 176 * mm, 250 * mm},
      {"Letter", "letter", 612, 792},        {"legal", "legal", 612, 1008},
      {"TABLOID", "tabloid", 792, 1224},     {"executive", "executive", 522, 756},
      {"Ledger", "ledger", 1224, 792},
  };
  for (const Case& c : cases) {
    std::optional<Paper> paper = paper_named(c.name);
    ASSERT_TRUE(paper) << c.name;
    EXPECT_EQ(paper->name, c.known_as);
    EXPECT_NEAR(paper->width, c.width, 1e-9) << c.name;
    EXPECT_NEAR(paper->height, c.height, 1e-9) << c.name;
  }
}

TEST(Paper, UnknownNamesAreRefused) {
  for (const char* name : {"", "a6", "b4", "letterx", "a4 ", "us-letter"}) {
    EXPECT_FALSE(paper_named(name)) << name;
  }
}

TEST(Paper, NamesListEveryPaperOnce) {
  EXPECT_EQ(paper_names(), "a3, a4, a5, b5, letter, legal, tabloid, executive, ledger");
}

// The names the printing systems give each paper, and the way back from
// them: IPP's media names exactly as a printer sends them, Windows's
// DMPAPER numbers (ISO B5 has none).
TEST(Paper, PrintingSystemNamesLeadBackToThePaper) {
  struct Case {
    const char* name;
    const char* ipp_media;
    int windows_code;
  } cases[] = {
      {"a3", "iso_a3_297x420mm", 8},          {"a4", "iso_a4_210x297mm", 9},
      {"a5", "iso_a5_148x210mm", 11},         {"b5", "iso_b5_176x250mm", 0},
      {"letter", "na_letter_8.5x11in", 1},    {"legal", "na_legal_8.5x14in", 5},
      {"tabloid", "na_ledger_11x17in", 3},    {"executive", "na_executive_7.25x10.5in", 7},
  };
  for (const Case& c : cases) {
    std::optional<Paper> paper = paper_named(c.name);
    ASSERT_TRUE(paper) << c.name;
    EXPECT_EQ(paper->ipp_media, c.ipp_media);
    EXPECT_EQ(paper->windows_code, c.windows_code) << c.name;
    std::optional<Paper> by_media = paper_of_ipp_media(c.ipp_media);
    ASSERT_TRUE(by_media) << c.ipp_media;
    EXPECT_EQ(by_media->name, c.name);
    if (c.windows_code == 0) continue;
    std::optional<Paper> by_code = paper_of_windows_code(c.windows_code);
    ASSERT_TRUE(by_code) << c.windows_code;
    EXPECT_EQ(by_code->name, c.name);
  }
  // Ledger is tabloid lying across: its own Windows number, IPP's one
  // media name, which reads back as tabloid.
  std::optional<Paper> ledger = paper_named("ledger");
  ASSERT_TRUE(ledger);
  EXPECT_EQ(ledger->ipp_media, "na_ledger_11x17in");
  EXPECT_EQ(paper_of_windows_code(4)->name, "ledger");
}

TEST(Paper, OtherMediaAndCodesAreNoneOfOurs) {
  for (const char* media : {"", "a4", "ISO_A4_210x297mm", "iso_a4_210x297mm ",
                            "na_ledger_11x17in.borderless", "jis_b5_182x257mm"}) {
    EXPECT_FALSE(paper_of_ipp_media(media)) << media;
  }
  // 0 is "no number"; 13 is JIS B5, 2 letter small: not papers of ours.
  for (int code : {0, 2, 13, -9, 256}) EXPECT_FALSE(paper_of_windows_code(code)) << code;
}

}  // namespace
}  // namespace vellumix
