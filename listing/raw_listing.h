#pragma once

#include "ports/io.h"
#include "listing/out_buffer.h"
#include "listing/page_sink.h"

namespace vellumix {

// The raw listing: the listing as printer bytes, made here in the
// listing's own room (drawn pages are made in pages/). Every row ends in CR LF and every page
// ends with a form feed, so the next page and the next file start on a
// new sheet. Bytes collect in one large block, handed to the printer when
// it is full and when flushed (before the pause), and, when told to go a
// file at a time (a terminal), at the end of each file too; else a run of
// many small files costs a write a block, not one a file. Final, so that the
// listing's row loop calls it directly, without a virtual call per row.
class RawListing final : public PageSink {
 public:
  explicit RawListing(ByteSink& printer, bool file_at_a_time = true)
      : out_(printer), file_at_a_time_(file_at_a_time) {}

  void begin_file(std::string_view, std::string_view, Encoding) override {}
  void begin_page(std::uint64_t) override {}
  char* row_room(std::size_t size) override { return out_.reserve(size + 2); }
  // The row's facts say nothing the bytes do not already carry.
  void end_row(char* end, const RowFacts&) override {
    end[0] = '\r';
    end[1] = '\n';
    out_.commit(end + 2);
  }
  void end_page() override { out_.append("\f"); }
  void end_file() override {
    if (file_at_a_time_) out_.drain();
  }
  void flush() override { out_.flush(); }

 private:
  OutBuffer out_;
  const bool file_at_a_time_;
};

}  // namespace vellumix
