#include "listing/page_ranges.h"

namespace vellumix {

namespace {

constexpr const char* forms = " (a list such as 3, 3-5, 7-, -2 or 1,4-6,10-)";

// A page number: decimal digits, at least 1, no larger than a run can have.
std::optional<std::uint64_t> page_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value > (PageRange::open_end - 1 - std::uint64_t(c - '0')) / 10) return std::nullopt;
    value = value * 10 + std::uint64_t(c - '0');
  }
  return value;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<PageRange> parse_item(std::string_view item, std::string& why) {
  if (item.empty()) {
    why = "an empty item";
    return std::nullopt;
  }
  const std::size_t dash = item.find('-');
  const std::string_view from = item.substr(0, dash);
  const std::string_view to =
      dash == std::string_view::npos ? from : item.substr(dash + 1);
  const bool open_start = dash != std::string_view::npos && from.empty();
  const bool open_end = dash != std::string_view::npos && to.empty();
  std::optional<std::uint64_t> first = open_start ? std::optional<std::uint64_t>(1) : page_number(from);
  std::optional<std::uint64_t> last =
      open_end ? std::optional<std::uint64_t>(PageRange::open_end) : page_number(to);
  if ((open_start && open_end) || !first || !last) {
    why = quoted(item) + " is not a page or a range of pages";
    return std::nullopt;
  }
  if (*first == 0 || *last == 0) {
    why = "pages count from 1, in " + quoted(item);
    return std::nullopt;
  }
  if (*last < *first) {
    why = quoted(item) + " ends before it begins";
    return std::nullopt;
  }
  return PageRange{*first, *last};
}

}  // namespace

bool PageRanges::contains(std::uint64_t page) const {
  for (const PageRange& range : ranges) {
    if (page >= range.first && page <= range.last) return true;
  }
  return false;
}

bool PageRanges::goes_past(std::uint64_t count) const {
  for (const PageRange& range : ranges) {
    if (range.first > count) return true;
    if (range.last != PageRange::open_end && range.last > count) return true;
  }
  return false;
}

std::optional<PageRanges> parse_page_ranges(std::string_view text, std::string& why) {
  PageRanges list;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma - start);
    std::optional<PageRange> range = parse_item(item, why);
    if (!range) {
      why += forms;
      return std::nullopt;
    }
    list.ranges.push_back(*range);
    if (comma == std::string_view::npos) return list;
    start = comma + 1;
  }
}

}  // namespace vellumix
