#pragma once

#include "run/system.h"

namespace vellumix {

// The local date and time now.
LocalTime read_local_time();

}  // namespace vellumix
