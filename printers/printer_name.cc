#include <cstdlib>

#include "printers/local_printer.h"

namespace vellumix {

std::string printer_name() {
  const char* name = std::getenv("VELLUMIX_PRINTER");
  return name && *name ? name : "lpt1";
}

}  // namespace vellumix
