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
  EXPECT_EQ(paper_names(), "a3, a4, a5, b5, letter, legal, tabloid, executive");
}

}  // namespace
}  // namespace vellumix
