// The hunks alone (--changes-only): DrawnPages::only_row and open_page's
// wait. A page's frame is begun at its first line to draw, its header rows
// held until then, so a page none of whose lines are drawn takes no
// sheet; the footer still numbers the page as the whole listing does.

#include "pages/drawn_pages.h"

#include <cstring>

namespace vellumix {

bool DrawnPages::only_row(char* end, const RowFacts& facts) {
  const std::size_t size = std::size_t(end - room_.data());
  if (facts.kind != RowKind::text) {
    if (!page_waiting_) return true;
    held_bytes_.insert(held_bytes_.end(), room_.data(), end);
    held_rows_.emplace_back(held_bytes_.size(), facts);
    return false;
  }
  while (only_next_ < only_.size() && only_[only_next_].last < facts.line) ++only_next_;
  const bool wanted = only_next_ < only_.size() && only_[only_next_].first <= facts.line;
  if (!wanted) {
    // Followed, so a comment open in it goes on where the next hunk starts.
    const std::string_view text(room_.data(), size);
    const std::string_view line = text.substr(std::min(facts.text_start, size));
    const bool classed = syntax_.follow(line, facts.continues);
    if (!facts.continues) symbols_.follow(line, classed ? syntax_.byte_classes() : nullptr);
    return false;
  }
  if (page_waiting_) {
    // The row waits in room_ while the header is drawn from it.
    const std::string row(room_.data(), size);
    open_page();
    replaying_ = true;
    std::size_t from = 0;
    for (const auto& held : held_rows_) {
      char* room = row_room(held.first - from);
      std::memcpy(room, held_bytes_.data() + from, held.first - from);
      end_row(room + (held.first - from), held.second);
      from = held.first;
    }
    replaying_ = false;
    held_rows_.clear();
    held_bytes_.clear();
    char* room = row_room(row.size());
    std::memcpy(room, row.data(), row.size());
  }
  if (!facts.continues) {
    gap_pending_ = last_drawn_line_ != 0 && facts.line != last_drawn_line_ + 1;
    last_drawn_line_ = facts.line;
  }
  return true;
}

}  // namespace vellumix
