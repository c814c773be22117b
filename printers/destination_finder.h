#pragma once

#include <memory>
#include <string>

#include "ports/printers.h"

namespace vellumix {

// Where SystemPrinters finds the printers of the printing system (see
// is_destination_name). The program hands in one that reaches the system's
// own find_destination (system_destinations.h): on POSIX through the CUPS
// module, loaded at the first find_destination, so that a run that prints
// to files, devices and commands never loads libcups. find_destination
// throws as Printers::find_destination does: PrinterError when the printer cannot be opened
// (also when the printing system's module cannot be loaded), RunRefusal
// when this system cannot print to it.
class DestinationFinder {
 public:
  virtual ~DestinationFinder() = default;
  virtual std::unique_ptr<PrintDestination> find_destination(const std::string& name) = 0;
};

}  // namespace vellumix
