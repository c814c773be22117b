#include "run/stamps.h"

#include <gtest/gtest.h>

namespace vellumix {
namespace {

TEST(MakeStamps, TwoDigitFieldsWithLeadingZeros) {
  struct Case {
    LocalTime now;
    const char* date;
    const char* time;
  } cases[] = {
      {{2026, 12, 22, 9, 5, 7}, "12/22/26", "09:05:07"},
      {{1999, 1, 2, 23, 59, 59}, "01/02/99", "23:59:59"},
      {{2000, 2, 29, 0, 0, 0}, "02/29/00", "00:00:00"},
      {{1987, 6, 30, 12, 30, 0}, "06/30/87", "12:30:00"},
      {{2099, 10, 1, 1, 2, 3}, "10/01/99", "01:02:03"},
      {{2100, 3, 4, 5, 6, 7}, "03/04/00", "05:06:07"},
      {{2123, 3, 4, 5, 6, 7}, "03/04/23", "05:06:07"},
  };
  for (const Case& c : cases) {
    Stamps stamps = make_stamps(c.now);
    EXPECT_EQ(stamps.date, c.date);
    EXPECT_EQ(stamps.time, c.time);
  }
}

}  // namespace
}  // namespace vellumix
