#include "platform/destinations.h"

namespace vellumix {

std::unique_ptr<PrintDestination> find_destination(const std::string& name, std::string& error) {
  error = "vellumix: printer \"" + name +
          "\": printer: and ipp:// printers are not available in the Windows build yet; "
          "print to a file or a device";
  return nullptr;
}

}  // namespace vellumix
