#pragma once

#include <memory>
#include <string>

#include "run/system.h"

namespace vellumix {

// The printer's name from the environment: VELLUMIX_PRINTER, or "lpt1"
// when that is unset or empty.
std::string printer_name();

// Opens the printer for writing in binary, truncating a file; nullptr when
// it cannot be opened. Writes go straight to the device (the listing
// collects its own large blocks); a failed write or close throws
// PrinterError.
std::unique_ptr<Printer> open_printer(const std::string& name);

}  // namespace vellumix
