#pragma once

#include "ports/io.h"
#include "listing/out_buffer.h"
#include "listing/page_sink.h"

namespace vellumix {

// The raw listing: the listing as printer bytes, made here in the
// listing's own room (drawn pages are made in pages/). Every row ends in CR LF and every page
// ends with a form feed, so the next page and the next file start on a
// new sheet. Bytes collect in one large block, handed to the printer when
// it is full, at the end of each file and when flushed. Final, so that the
// listing's row loop calls it directly, without a virtual call per row.
class RawListing final : public PageSink {
 public:
  explicit RawListing(ByteSink& printer) : out_(printer) {}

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
  void end_file() override { out_.drain(); }
  void flush() override { out_.flush(); }

 private:
  OutBuffer out_;
};

}  // namespace vellumix
