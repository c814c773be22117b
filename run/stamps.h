#pragma once

#include "listing/settings.h"
#include "run/host.h"

namespace vellumix {

// The header stamps for one reading of the clock: "MM/DD/YY" and
// "HH:MM:SS", every field two digits with a leading zero. The year prints
// as its last two digits (1999 -> 99, 2026 -> 26, 2100 -> 00).
Stamps make_stamps(const LocalTime& now);

}  // namespace vellumix
