#pragma once

#include <string>

#include "listing/io.h"
#include "listing/settings.h"

namespace vellumix {

// Prints one file onto io.pages as a listing: pages of at most 50 lines,
// each opened by the header block, lines expanded (tabs at the spacing of
// the name's extension, or settings.tab_width; with authored_tabs to the
// next stop always, the spacing from the file's modeline or io.editorconfig
// before the extension's) and, when numbering is on,
// prefixed with "0001: ", "0002: ", ... (four digits at least). Where
// pages and lines end is the page sink's (RawListing: CR LF after each row,
// a form feed after each page, so the next file starts on a new sheet).
// With pause_per_page the pages are flushed and the user is asked for a
// key before every page the sink wants (PageSink::wants_next_page); a page
// it declines is counted, lines and page number, but not laid out. The
// header's title is settings.title when set, else the name's 8.3 title;
// "Now printing", shown before the file's first printed page (or at its
// end when it has none, but never for a file whose pages are all
// declined), always shows the latter.
//
// path is opened as given; shown_name is the upper-cased name used in the
// title and in messages. A file that cannot be opened is reported on the
// console, under shown_name and then under path with the opener's reason,
// and nothing reaches the pages; a read error is reported and
// ends the listing where the text stopped. Returns true when the whole file
// was printed, false when it could not be opened or read to its end.
// PrinterError from the pages passes through.
bool print_file(const std::string& path, const std::string& shown_name,
                const Settings& settings, const Stamps& stamps, ListingIo& io);

// The same for a source already open (standard input): path is the name
// its pages and messages give it, shown_name the title's.
bool print_source(ByteSource& source, const std::string& path, const std::string& shown_name,
                  const Settings& settings, const Stamps& stamps, ListingIo& io);

}  // namespace vellumix
