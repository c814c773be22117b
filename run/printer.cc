#include "run/printer.h"

#include "listing/ascii_case.h"

namespace vellumix {

bool is_printer_address(std::string_view name) {
  return starts_with_ignoring_case(name, "ipp://") || starts_with_ignoring_case(name, "ipps://");
}

bool is_destination_name(std::string_view name) {
  return starts_with_ignoring_case(name, "printer:") || is_printer_address(name);
}

}  // namespace vellumix
