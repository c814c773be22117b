#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumix {

// Pages of a run chosen by number, counted from 1 across all its files.
struct PageRange {
  static constexpr std::uint64_t open_end = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t first = 1;
  std::uint64_t last = open_end;  // open_end: to the run's last page
};

struct PageRanges {
  std::vector<PageRange> ranges;  // in the order given; they may overlap

  bool contains(std::uint64_t page) const;
  // True when a range asks for a page past the run's count of pages: its
  // first page, or its given last page, is not there ("7-" of a run of 7
  // pages is not; "5-9" of one of 8 is).
  bool goes_past(std::uint64_t count) const;
};

// A list of pages as a user writes it: items separated by commas, each a
// page ("3"), a range ("3-5"), from a page on ("7-") or up to one ("-2"),
// page numbers in decimal digits from 1. Returns nullopt for anything else,
// with `why` saying what is wrong:
//
//   "1,4-6,10-"  -> 1-1, 4-6, 10-open_end
//   "-2"         -> 1-2
//   "0", "5-3", "x", "", "1,,2", "1,", "-", "+3"  -> nullopt
std::optional<PageRanges> parse_page_ranges(std::string_view text, std::string& why);

}  // namespace vellumix
