#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing/encoding.h"

namespace vellumix {

// Where the pages of a listing go, row by row. The listing says where files
// and pages begin and end and writes each row (a header row or a text row,
// already expanded, without a line end) into room the sink lends it, so
// the raw printer stream takes rows without a copy. A sink may throw
// PrinterError from any call.
//
//   begin_file, then per page: wants_next_page, and if it said yes,
//   begin_page, rows, end_page, else skip_line for each of its lines;
//   then end_file.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // Asked once before each page of the run, in order: whether to print it.
  // For a page it declines the listing still counts the lines and the page
  // number on, but hands over nothing of it and does not pause for it.
  virtual bool wants_next_page() { return true; }
  // title: the 8.3 title as bytes, as the header shows it; name: the
  // file's name as given (a path), which tells files of one title apart;
  // encoding: how this file's bytes read.
  virtual void begin_file(std::string_view title, std::string_view name, Encoding encoding) = 0;
  virtual void begin_page(std::uint64_t page) = 0;
  // A line of a page it declined, as read (not expanded, no number), for
  // a sink that follows the text from line to line (a comment that goes
  // on into the next page).
  virtual void skip_line(std::string_view /*line*/) {}
  // Room for one row of at most size bytes; the row ends where end_row says.
  virtual char* row_room(std::size_t size) = 0;
  virtual void end_row(char* end) = 0;
  virtual void end_page() = 0;
  virtual void end_file() = 0;
  // Pushes all that was handed over so far out to the printer, so a page
  // is on its way before the pause prompt.
  virtual void flush() = 0;
};

}  // namespace vellumix
