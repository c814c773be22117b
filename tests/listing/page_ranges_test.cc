/*
 * Checks how a written list of pages becomes ranges, what message a bad list gets, and how the
 * ranges answer questions about pages. The parser returns an empty result for a bad list and puts
 * the reason in the string passed to it. The ranges of a good list then tell whether a page is
 * chosen and whether the list reaches beyond a given page count.
 */
#include "listing/page_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumix {
namespace {

constexpr std::uint64_t open = PageRange::open_end;

std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs(const PageRanges& list) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const PageRange& range : list.ranges) out.emplace_back(range.first, range.last);
  return out;
}

// Ranges keep the order they were written in, as "4,2" shows. A missing start means page 1, and a
// missing end leaves the range open. The largest page number taken is 2^64 - 2; one more is
// refused among the bad lists below.
TEST(PageRanges, ListsParseIntoTheirRanges) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  } cases[] = {
      {"3", {{3, 3}}},
      {"3-5", {{3, 5}}},
      {"7-", {{7, open}}},
      {"-2", {{1, 2}}},
      {"1,4-6,10-", {{1, 1}, {4, 6}, {10, open}}},
      {"4,2", {{4, 4}, {2, 2}}},
      {"2-2", {{2, 2}}},
      {"007", {{7, 7}}},
      {"18446744073709551614", {{18446744073709551614u, 18446744073709551614u}}},
  };
  for (const Case& c : cases) {
    std::string why;
    std::optional<PageRanges> list = parse_page_ranges(c.text, why);
    ASSERT_TRUE(list) << c.text << ": " << why;
    EXPECT_EQ(pairs(*list), c.ranges) << c.text;
  }
}

TEST(PageRanges, BadListsSayWhatIsWrong) {
  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {"0", "pages count from 1, in \"0\""},
      {"0-3", "pages count from 1, in \"0-3\""},
      {"-0", "pages count from 1, in \"-0\""},
      {"5-3", "\"5-3\" ends before it begins"},
      {"x", "\"x\" is not a page or a range of pages"},
      {"3-x", "\"3-x\" is not a page or a range of pages"},
      {"-", "\"-\" is not a page or a range of pages"},
      {"1-2-3", "\"1-2-3\" is not a page or a range of pages"},
      {"+3", "\"+3\" is not a page or a range of pages"},
      {" 3", "\" 3\" is not a page or a range of pages"},
      {"18446744073709551615", "\"18446744073709551615\" is not a page or a range of pages"},
      {"", "an empty item"},
      {"1,,2", "an empty item"},
      {"1,", "an empty item"},
      {",1", "an empty item"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(parse_page_ranges(c.text, why)) << c.text;
    EXPECT_EQ(why, std::string(c.why) + " (a list such as 3, 3-5, 7-, -2 or 1,4-6,10-)")
        << c.text;
  }
}

TEST(PageRanges, ContainsAndGoesPast) {
  std::string why;
  const PageRanges list = *parse_page_ranges("2,4-6,9-", why);
  std::string shown;
  for (std::uint64_t page = 1; page <= 12; ++page) shown += list.contains(page) ? '#' : '.';
  EXPECT_EQ(shown, ".#.###..####");

  // A closed range is judged by its last page and an open one by its first: "5-9" goes past 8
  // pages, but "7-" does not go past 7. One such range is enough, as "3,13" of 12 shows.
  struct Case {
    const char* text;
    std::uint64_t count;
    bool past;
  } cases[] = {
      {"7-", 7, false},  {"7-", 6, true},   {"5-9", 9, false}, {"5-9", 8, true},
      {"-2", 1, true},   {"-2", 2, false},  {"1", 0, true},    {"1,40-", 12, true},
      {"12", 12, false}, {"3,13", 12, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_page_ranges(c.text, why)->goes_past(c.count), c.past)
        << c.text << " of " << c.count;
  }
}

}  // namespace
}  // namespace vellumix
