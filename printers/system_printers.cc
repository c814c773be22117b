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
  std::unique_ptr<Printer> printer = open_printer(name, format);
  for (std::string& identity : file_identities_of(*printer)) files_.refuse(std::move(identity));
  return printer;
}

std::unique_ptr<PrintDestination> SystemPrinters::find(const std::string& name) {
  return destinations_.find(name);
}

}  // namespace vellumix
