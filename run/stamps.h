#pragma once

#include <string>

#include "listing/settings.h"
#include "ports/host.h"

namespace vellumix {

// The header stamps for one reading of the clock: "MM/DD/YY" and
// "HH:MM:SS", every field two digits with a leading zero. The year prints
// as its last two digits (1999 -> 99, 2026 -> 26, 2100 -> 00).
Stamps make_stamps(const LocalTime& now);

// A time to the minute as ISO 8601 writes it: "2026-12-01 14:03".
std::string minute_text(const LocalTime& when);

}  // namespace vellumix
