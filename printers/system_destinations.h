#pragma once

#include <memory>
#include <string>

#include "ports/printers.h"

namespace vellumix {

// Printers of the system's printing system (see is_destination_name): CUPS
// destinations and IPP printers through libcups on POSIX, the spooler's
// printers on Windows. Throws PrinterError ("cannot open printer "NAME":
// reason") for a printer that is not there, cannot be reached, is stopped
// or takes no jobs; RunRefusal for one this system cannot print to (an
// ipp:// address on Windows) or one that takes none of the formats.
std::unique_ptr<PrintDestination> find_destination(const std::string& name);

}  // namespace vellumix
