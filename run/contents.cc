#include "run/contents.h"

#include "listing/print_file.h"
#include "run/silent_console.h"
#include "run/stamps.h"

namespace vellumix {

bool ContentsGatherer::wants_next_page() {
  ++run_page_;
  if (!entries_.empty()) {
    ContentsEntry& entry = entries_.back();
    if (entry.pages++ == 0) entry.first_page = run_page_;
  }
  return next_ ? next_->wants_next_page() : true;
}

void ContentsGatherer::begin_file(std::string_view title, std::string_view name, Encoding encoding) {
  ContentsEntry entry;
  entry.name = std::string(name);
  const FileFacts facts = host_.file_facts(entry.name);
  if (facts.modified) entry.modified = minute_text(*facts.modified);
  entries_.push_back(std::move(entry));
  skipped_ = 0;
  if (next_) next_->begin_file(title, name, encoding);
}

void ContentsGatherer::begin_page(std::uint64_t page) {
  if (next_) next_->begin_page(page);
}

// A line left out: counted once, however many pieces it comes in.
void ContentsGatherer::skip_line(std::string_view piece, bool continues) {
  if (!continues) ++skipped_;
  if (next_) next_->skip_line(piece, continues);
}

char* ContentsGatherer::row_room(std::size_t size) {
  if (next_) return next_->row_room(size);
  if (room_.size() < size) room_.resize(size);
  return room_.data();
}

void ContentsGatherer::end_row(char* end, const RowFacts& facts) {
  if (!entries_.empty() && facts.kind == RowKind::text) {
    entries_.back().lines = facts.line;
    skipped_ = 0;
  }
  if (next_) next_->end_row(end, facts);
}

void ContentsGatherer::end_page() {
  if (next_) next_->end_page();
}

void ContentsGatherer::end_file() {
  if (!entries_.empty()) entries_.back().lines += skipped_;
  skipped_ = 0;
  if (next_) next_->end_file();
}

void ContentsGatherer::flush() {
  if (next_) next_->flush();
}

std::optional<std::vector<ContentsEntry>> count_contents(const std::vector<std::string>& names,
                                                         const Settings& settings, Host& host) {
  for (const std::string& name : names) {
    const FileFacts facts = host.file_facts(name);
    if (facts.modified && !facts.regular) return std::nullopt;
  }
  ContentsGatherer gatherer(host, nullptr);
  SilentConsole silent;
  ListingIo io{gatherer, silent, silent, host.files(), host.cell_widths()};
  const Stamps stamps;
  std::vector<ContentsEntry> entries;
  for (const std::string& name : names) {
    const std::size_t before = gatherer.entries().size();
    print_file(name, name, settings, stamps, io);
    if (gatherer.entries().size() == before) {
      ContentsEntry missing;
      missing.name = name;
      missing.opened = false;
      entries.push_back(std::move(missing));
    } else {
      entries.push_back(std::move(gatherer.entries().back()));
    }
  }
  return entries;
}

}  // namespace vellumix
