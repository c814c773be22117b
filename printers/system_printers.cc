#include "printers/system_printers.h"

#include <cstdlib>

#include "printers/local_printer.h"

namespace vellumix {

// VELLUMIX_PRINTER, or "lpt1" when that is unset or empty.
std::string SystemPrinters::default_name() {
  const char* name = std::getenv("VELLUMIX_PRINTER");
  return name && *name ? name : "lpt1";
}

std::string_view SystemPrinters::help() const { return printer_help(); }

std::unique_ptr<Printer> SystemPrinters::open(const std::string& name, Format format) {
  std::unique_ptr<Printer> printer = open_local_printer(name, format);
  for (std::string& identity : file_identities_of(*printer)) files_.refuse(std::move(identity));
  return printer;
}

std::unique_ptr<PrintDestination> SystemPrinters::find_destination(const std::string& name) {
  return destinations_.find_destination(name);
}

}  // namespace vellumix
