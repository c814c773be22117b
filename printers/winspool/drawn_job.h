#pragma once

// Drawn pages as a spooler job.

#include <memory>
#include <vector>

#include "printers/winspool/spooler.h"
#include "ports/printers.h"

namespace vellumix {

// The printer's driver draws the pages, so the job takes no bytes (a
// write of any throws PrinterError): its surface() is the printer's device
// context with `devmode` as the job's settings (see render/gdi_pages.h),
// and the job starts with the first sheet. close() follows it when the
// request says to wait (see follow_job.h); an open job is deleted on an
// interrupt (see interrupt_guard.h).
std::unique_ptr<Printer> start_drawn_job(std::shared_ptr<Spooler> spooler,
                                         const JobRequest& request,
                                         std::vector<unsigned char> devmode);

}  // namespace vellumix
