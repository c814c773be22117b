#pragma once

#include <cstring>
#include <string>

#include "ports/io.h"

namespace vellumix {

// "cannot WHAT printer "NAME": <the system's reason for error>", e.g.
//   cannot write to printer "out.pdf": No space left on device
inline PrinterError printer_failure(const char* what, const std::string& name, int error) {
  return PrinterError{std::string("cannot ") + what + " printer \"" + name + "\": " +
                      std::strerror(error)};
}

}  // namespace vellumix
