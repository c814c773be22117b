#include "render/writer/number_text.h"

#include <gtest/gtest.h>

namespace vellumix {
namespace {

TEST(NumberTextTest, WritesNumbersAsDocumentsReadThem) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } const cases[] = {
      {0, 3, "0"},          {12, 3, "12"},          {-0.5, 3, "-0.5"},
      {595.2756, 3, "595.276"}, {841.88976, 3, "841.89"}, {-0.0001, 3, "0"},
      {0.05, 2, "0.05"},    {602.05078, 2, "602.05"}, {1.204102, 6, "1.204102"},
      {1e9, 0, "1000000000"}, {9.9996, 3, "10"},     {-12.3574, 6, "-12.3574"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    append_number(out, c.value, c.decimals);
    EXPECT_EQ(out, std::string("x") + c.text) << c.value << " to " << c.decimals;
  }
  std::string n;
  append_integer(n, 0);
  n += ' ';
  append_integer(n, 18446744073709551615ull);
  EXPECT_EQ(n, "0 18446744073709551615");
}

}  // namespace
}  // namespace vellumix
