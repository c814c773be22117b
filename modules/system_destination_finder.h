#pragma once

#include <memory>

#include "printers/destination_finder.h"

namespace vellumix {

// The finder of the printing system's printers that SystemPrinters is
// given: find_destination (printers/system_destinations.h) as this system
// gives it. On POSIX a stand-in that loads vellumix-cups.so, and with it
// libcups, at the first find_destination; a module that cannot be loaded
// fails it as a printer that cannot be reached does, with PrinterError
// ("cannot open printer "NAME": cannot load vellumix-cups.so: REASON").
// The Windows build calls the spooler's find_destination directly.
std::unique_ptr<DestinationFinder> make_system_destination_finder();

}  // namespace vellumix
