#include "printers/system_printers.h"

#include "printers/local_printer.h"
#include "printers/system_destinations.h"

namespace vellumix {

std::string SystemPrinters::default_name() { return printer_name(); }

std::string_view SystemPrinters::help() const { return printer_help(); }

std::unique_ptr<Printer> SystemPrinters::open(const std::string& name, Format format) {
  std::unique_ptr<Printer> printer = open_printer(name, format);
  for (std::string& identity : file_identities_of(*printer)) files_.refuse(std::move(identity));
  return printer;
}

std::unique_ptr<PrintDestination> SystemPrinters::find(const std::string& name) {
  return find_destination(name);
}

}  // namespace vellumix
