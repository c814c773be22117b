#pragma once

#include <memory>
#include <string>

#include "run/destination.h"

namespace vellumix {

// Printers of the system's printing system (see is_destination_name): CUPS
// destinations and IPP printers through libcups on POSIX. The Windows
// build has none yet: there it returns nullptr and says so in `error`.
// Throws PrinterError ("cannot open printer "NAME": reason") for a printer
// that is not there, cannot be reached, is stopped or takes no jobs.
std::unique_ptr<PrintDestination> find_destination(const std::string& name, std::string& error);

}  // namespace vellumix
