#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "listing/page_sink.h"
#include "listing/settings.h"
#include "pages/contents.h"
#include "ports/host.h"

namespace vellumix {

// The entries of the contents sheet (--toc), one a file of the run, found
// as its pages go by: the name as given, its lines, the run's number of
// its first page, its pages and when it was changed. Passes every call on
// to `next`, when there is one; with none it takes every page itself, so
// a counting pass sees each row's line.
class ContentsGatherer final : public PageSink {
 public:
  ContentsGatherer(Host& host, PageSink* next) : host_(host), next_(next) {}

  bool wants_next_page() override;
  void begin_file(std::string_view title, std::string_view name, Encoding encoding) override;
  void begin_page(std::uint64_t page) override;
  // As the drawn pages take them (and, for the count, as they would).
  bool whole_lines() const override { return next_ ? next_->whole_lines() : true; }
  void skip_line(std::string_view piece, bool continues) override;
  char* row_room(std::size_t size) override;
  void end_row(char* end, const RowFacts& facts) override;
  void end_page() override;
  void end_file() override;
  void flush() override;

  std::vector<ContentsEntry>& entries() { return entries_; }

 private:
  Host& host_;
  PageSink* const next_;
  std::vector<ContentsEntry> entries_;
  std::uint64_t run_page_ = 0;
  std::uint64_t skipped_ = 0;  // lines of pages left out since the last row
  std::vector<char> room_;
};

// The contents of a run of the files named, read once through before any
// is drawn, each name that cannot be opened listed as such; nothing when
// one of them is there but not a plain file (a pipe, a device), which
// could not be read the same way again.
std::optional<std::vector<ContentsEntry>> count_contents(const std::vector<std::string>& names,
                                                         const Settings& settings, Host& host);

}  // namespace vellumix
