#pragma once

// A Windows printer's settings (its driver's DEVMODE) as they bear on a
// run: its paper, and the job options that have a field there.

#include <windows.h>

#include <string>
#include <vector>

#include "printers/winspool/spooler.h"
#include "ports/printers.h"

namespace vellumix {

// "" when a Windows printer takes the job option NAME=VALUE: copies
// (1-9999) and sides (one-sided, two-sided-long-edge,
// two-sided-short-edge); else the line that says what it takes instead.
std::string check_setting(const std::string& name, const std::string& value);

// The printer's settings as its driver gives them, with `changes` merged
// in when there are any; `changes` as they are when the driver will not
// merge them, and empty when it gives no settings at all.
std::vector<unsigned char> printer_settings(const Spooler& spooler, DEVMODEW* changes);

// The settings as a DEVMODE; null when they are too short to be one.
const DEVMODEW* settings_mode(const std::vector<unsigned char>& settings);

// The paper the settings name, as a paper name of ours; "" when they name
// none of ours.
std::string paper_of_settings(const DEVMODEW* mode);

// The request's paper and its options (checked already) written into the
// settings.
void apply_request(const JobRequest& request, DEVMODEW& mode);

}  // namespace vellumix
