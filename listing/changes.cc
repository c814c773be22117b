#include "listing/changes.h"

#include <algorithm>
#include <limits>

namespace vellumix {

namespace {

// A decimal number at the start of text, taken off it; false when there is
// none or it does not fit.
bool take_number(std::string_view& text, std::uint64_t& number) {
  std::size_t k = 0;
  std::uint64_t value = 0;
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max() / 10;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
    if (value > most) return false;
    value = value * 10 + std::uint64_t(text[k] - '0');
    ++k;
  }
  if (k == 0) return false;
  number = value;
  text.remove_prefix(k);
  return true;
}

// "-12,3" or "-12" (a count of 1), after `sign`.
bool take_range(std::string_view& text, char sign, std::uint64_t& first, std::uint64_t& count) {
  if (text.empty() || text[0] != sign) return false;
  text.remove_prefix(1);
  if (!take_number(text, first)) return false;
  count = 1;
  if (!text.empty() && text[0] == ',') {
    text.remove_prefix(1);
    if (!take_number(text, count)) return false;
  }
  return true;
}

}  // namespace

bool read_hunk_header(std::string_view line, Hunk& hunk) {
  if (line.substr(0, 3) != "@@ ") return false;
  line.remove_prefix(3);
  Hunk read;
  if (!take_range(line, '-', read.old_first, read.old_count)) return false;
  if (line.empty() || line[0] != ' ') return false;
  line.remove_prefix(1);
  if (!take_range(line, '+', read.new_first, read.new_count)) return false;
  if (line.substr(0, 3) != " @@") return false;
  // Lines are counted from 1; a start of 0 comes only with a count of 0.
  if ((read.new_first == 0 && read.new_count != 0) || (read.old_first == 0 && read.old_count != 0)) {
    return false;
  }
  if (read.new_count > std::numeric_limits<std::uint64_t>::max() - read.new_first) return false;
  hunk = read;
  return true;
}

void DiffHunks::line(std::string_view line) {
  Hunk hunk;
  if (!read_hunk_header(line, hunk)) return;
  if (!hunks_.empty()) {
    const Hunk& last = hunks_.back();
    const std::uint64_t end = last.new_first + last.new_count;  // the first line after it
    if (hunk.new_count > 0 ? hunk.new_first < end : hunk.new_first + 1 < end) return;
    if (hunk.new_count == 0 && last.new_count == 0 && hunk.new_first == last.new_first) return;
  }
  hunks_.push_back(hunk);
}

LineMarks ChangeMarks::at(std::uint64_t line) {
  // Past the hunks that end before this line: a removal after line a
  // ends at a, a hunk of new lines at its last.
  auto last_of = [](const Hunk& h) { return h.new_count > 0 ? h.new_first + h.new_count - 1 : h.new_first; };
  while (next_ < hunks_.size() && last_of(hunks_[next_]) < line) ++next_;
  LineMarks marks;
  if (next_ > 0) {
    const Hunk& before = hunks_[next_ - 1];
    marks.removed_above = before.new_count == 0 && before.new_first + 1 == line;
  }
  if (next_ < hunks_.size()) {
    const Hunk& h = hunks_[next_];
    if (h.new_count == 0) {
      marks.removed_below = h.new_first == line;
    } else if (h.new_first <= line) {
      marks.change = h.old_count == 0 ? LineChange::added : LineChange::changed;
    }
  }
  return marks;
}

std::vector<LineRange> lines_to_print(const std::vector<Hunk>& hunks, std::uint64_t context) {
  std::vector<LineRange> ranges;
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  for (const Hunk& h : hunks) {
    LineRange range;
    std::uint64_t before = context, after = context;
    std::uint64_t first = h.new_first, last = h.new_first + h.new_count - 1;
    if (h.new_count == 0) {
      // Removed after line new_first: the lines on each side of the place.
      before = std::max<std::uint64_t>(context, 1) - 1;
      after = std::max<std::uint64_t>(context, 1);
      first = h.new_first;
      last = h.new_first;
      if (first == 0) {
        first = 1;
        last = 0;
        before = 0;
      }
    }
    range.first = first > before ? first - before : 1;
    if (range.first == 0) range.first = 1;
    range.last = last > most - after ? most : last + after;
    if (range.last < range.first) range.last = range.first;
    if (!ranges.empty() && range.first <= ranges.back().last + 1) {
      ranges.back().last = std::max(ranges.back().last, range.last);
    } else {
      ranges.push_back(range);
    }
  }
  return ranges;
}

}  // namespace vellumix
