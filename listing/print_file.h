#pragma once

#include <string>

#include "listing/io.h"
#include "listing/settings.h"

namespace vellumix {

// Prints one file on io.printer as a listing: pages of at most 50 lines,
// each opened by the header block (and, from the second page on, preceded
// by a form feed), lines expanded and, when numbering is on, prefixed with
// "%04u: ". With pause_per_page the printer is flushed and the user is asked
// for a key before every page. A file that printed at least one line ends
// with a form feed, so the next file starts on a new sheet.
//
// path is opened as given; shown_name is the upper-cased name used in the
// title and in messages. A file that cannot be opened is reported on the
// console and nothing reaches the printer; a read error is reported and
// ends the listing where the text stopped. Returns true when the whole file
// was printed, false when it could not be opened or read to its end.
// PrinterError from the printer passes through.
bool print_file(const std::string& path, const std::string& shown_name,
                const Settings& settings, const Stamps& stamps, ListingIo& io);

}  // namespace vellumix
