#pragma once

// How a run waits for its job in the spooler.

#include <windows.h>

#include "printers/winspool/spooler.h"

namespace vellumix {

// Looks at the job until the spooler has passed it on or printed it,
// showing where it is on a console's standard error. A job the spooler no
// longer knows has been passed on: that is how a printed job ends. A job
// that is deleted throws PrinterError; one whose printer is in error or
// offline is deleted, and throws.
void follow_job(const Spooler& spooler, DWORD job);

}  // namespace vellumix
