#pragma once

#include "run/host.h"

namespace vellumix {

// The local date and time now.
LocalTime read_local_time();

}  // namespace vellumix
