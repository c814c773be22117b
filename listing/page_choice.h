#pragma once

#include <cstdint>

#include "listing/page_ranges.h"
#include "listing/page_sink.h"

namespace vellumix {

// The choice of pages (--pages): not a kind of page but a filter in front
// of a run's page sink (the raw listing or the drawn pages), which passes
// on only the chosen pages, counted from 1 across the run's files (not the header's number,
// which starts again with each file). It answers wants_next_page, so the
// listing hands it nothing of a page left out but its lines (skip_line);
// every call it does get goes on to `next` unchanged, so a chosen page is
// exactly what it is in the whole listing (raw: the same bytes, its form
// feed included; drawn: the same rows, its continued sheets with it). The
// sink behind is asked wants_next_page for every page, chosen or not.
// Files' begin and end go on always, so a sink sees every file, even one
// with no page chosen.
class PageChoice final : public PageSink {
 public:
  PageChoice(PageSink& next, const PageRanges& chosen) : next_(next), chosen_(chosen) {}

  // The sink behind is asked too, so it can count the run's pages.
  bool wants_next_page() override {
    const bool wanted = next_.wants_next_page();
    return chosen_.contains(++pages_) && wanted;
  }
  void begin_file(std::string_view title, std::string_view name, Encoding encoding) override {
    next_.begin_file(title, name, encoding);
  }
  void begin_page(std::uint64_t page) override { next_.begin_page(page); }
  bool whole_lines() const override { return next_.whole_lines(); }
  void skip_line(std::string_view piece, bool continues) override {
    next_.skip_line(piece, continues);
  }
  char* row_room(std::size_t size) override { return next_.row_room(size); }
  void end_row(char* end, const RowFacts& facts) override { next_.end_row(end, facts); }
  void end_page() override { next_.end_page(); }
  void end_file() override { next_.end_file(); }
  void flush() override { next_.flush(); }

  // The run's pages so far, those left out included.
  std::uint64_t pages() const { return pages_; }

 private:
  PageSink& next_;
  const PageRanges& chosen_;
  std::uint64_t pages_ = 0;
};

}  // namespace vellumix
