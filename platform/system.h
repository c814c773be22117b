#pragma once

#include <memory>

#include "run/system.h"

namespace vellumix {

// The operating system as the run driver sees it.
std::unique_ptr<System> make_system();

}  // namespace vellumix
