#include "run/page_count.h"

#include <string_view>

#include "listing/line_reader.h"
#include "listing/page_sink.h"
#include "listing/settings.h"

namespace vellumix {

namespace {

// The drawn pages of one file: its lines as the listing reads them (a long
// line one line, in pieces of whole_line_piece), 50 a page. Nothing else of
// the listing changes where its pages end, so the file is only read: no
// tab width, encoding or row is worked out for a count.
std::uint64_t pages_of(ByteSource& source) {
  LineReader reader(source, 1 << 16, whole_line_piece);
  std::uint64_t lines = 0;
  std::string_view piece;
  while (reader.next(piece)) {
    if (!reader.continues()) ++lines;
  }
  constexpr std::uint64_t per_page = Settings::lines_per_page;
  return (lines + per_page - 1) / per_page;
}

}  // namespace

RunPageCount count_run_pages(const std::vector<std::string>& names, Host& host) {
  RunPageCount count;
  // A name that is not there prints nothing, now and in the run.
  for (const std::string& name : names) {
    auto [place, added] = count.facts.try_emplace(name);
    if (added) place->second = host.file_facts(name);
    if (place->second.modified && !place->second.regular) return count;
  }
  for (const std::string& name : names) {
    OpenedFile file = host.files().open(name);
    if (file.source) count.pages += pages_of(*file.source);
  }
  return count;
}

}  // namespace vellumix
