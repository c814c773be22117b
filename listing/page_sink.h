#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing/encoding.h"

namespace vellumix {

// What a row is, as the code that makes it knows. A sink learns a row's
// meaning from these facts, never by reading its bytes back.
enum class RowKind : unsigned char {
  title,        // Printout of "MAIN.C"
  stamp,        // Printed on 12/22/26 at 09:05:00
  page_number,  // blanks, then "Page:" and the file's page number
  ruler,        // the digit ruler or the dash ruler
  blank,        // the empty row that ends the header
  text,         // a line of the file, or a piece of one (see continues)
};

struct RowFacts {
  RowKind kind = RowKind::text;
  // Where the row's own text starts in its bytes: a text row's after its
  // line number ("0001: ", nothing when numbering is off), the title's
  // after 'Printout of "' (its bytes come from a name or the command line
  // and read as UTF-8, whatever the file's encoding), the page number
  // row's at "Page:"; 0 for the stamp, the rulers and the blank row.
  std::size_t text_start = 0;
  // The line of the file a text row shows, counted from 1; 0 for a header
  // row.
  std::uint64_t line = 0;
  // A text row that goes on with its file line: a later piece of a line
  // longer than a piece (see PageSink::whole_lines). The row of a line's
  // first piece holds the line's first byte (a byte-order mark, on line 1).
  bool continues = false;
};

// Where the pages of a listing go, row by row. The listing says where files
// and pages begin and end and writes each row (a header row or a text row,
// already expanded, without a line end) into room the sink lends it, so
// the raw printer stream takes rows without a copy; with each row it says
// what the row is (RowFacts), which a sink that only passes bytes on
// ignores. A sink may throw PrinterError from any call.
//
//   begin_file
//   per page of the file:
//     wants_next_page; when it says yes:
//       begin_page
//       the header's six rows, in this order: title, stamp, page_number,
//         ruler (digits), ruler (dashes), blank
//       one text row per piece of each of the page's lines, in order
//       end_page
//     else skip_line for each piece of each of the page's lines
//   end_file
//
// Each row is row_room, then end_row with its facts. A file with no lines
// has no pages: begin_file, then end_file.
//
// How long lines come depends on the sink (whole_lines). The raw listing
// takes the printer's rule: a piece is at most LineReader::max_piece (499)
// bytes, and each piece is a line of its own, numbered and counted among
// the page's 50 lines. A sink that takes whole lines (the drawn pages,
// which fold rows themselves) gets a file line as one numbered line however
// long, in pieces of at most whole_line_piece bytes: its first piece as a
// row with the number, each later piece as a row that continues it (no
// number, its text from byte 0), and a page holds 50 file lines. With the
// authored tab rule (Settings::authored_tabs, which drawn runs take) a
// later piece's tabs go on from the column where the piece before ended,
// and line 1's byte-order mark takes no column.
// The piece a sink that takes whole lines gets a line in: large, so that a
// line of any ordinary text comes as one row.
inline constexpr std::size_t whole_line_piece = 4096;

class PageSink {
 public:
  virtual ~PageSink() = default;
  // Asked once before each page of the run, in order: whether to print it.
  // For a page it declines the listing still counts the lines and the page
  // number on, but hands over nothing of it and does not pause for it.
  virtual bool wants_next_page() { return true; }
  // Whether a line longer than a piece is one numbered line of the page,
  // handed over in pieces (see above); asked once per file.
  virtual bool whole_lines() const { return false; }
  // title: the 8.3 title as bytes, as the header shows it; name: the
  // file's name as given (a path), which tells files of one title apart;
  // encoding: how this file's bytes read.
  virtual void begin_file(std::string_view title, std::string_view name, Encoding encoding) = 0;
  virtual void begin_page(std::uint64_t page) = 0;
  // A piece of a line of a page it declined, as read (not expanded, no
  // number), for a sink that follows the text from line to line (a comment
  // that goes on into the next page); continues as in RowFacts.
  virtual void skip_line(std::string_view /*piece*/, bool /*continues*/) {}
  // Room for one row of at most size bytes; the row ends where end_row says.
  virtual char* row_room(std::size_t size) = 0;
  virtual void end_row(char* end, const RowFacts& facts) = 0;
  virtual void end_page() = 0;
  virtual void end_file() = 0;
  // Pushes all that was handed over so far out to the printer, so a page
  // is on its way before the pause prompt.
  virtual void flush() = 0;
};

}  // namespace vellumix
