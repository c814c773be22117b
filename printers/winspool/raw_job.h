#pragma once

// The raw listing as a spooler job.

#include <memory>

#include "printers/winspool/spooler.h"
#include "ports/printers.h"

namespace vellumix {

// The bytes go in as the spooler's RAW datatype and reach the printer as
// they are: the job (one page, named by the request's title) starts at the
// first byte written. close() ends it and, when the request says to wait,
// follows it (see follow_job.h). A job left half sent is aborted, and an
// open job is deleted on an interrupt (see interrupt_guard.h). A failed
// call throws PrinterError ("cannot write to printer "NAME": reason").
std::unique_ptr<Printer> start_raw_job(std::shared_ptr<Spooler> spooler,
                                       const JobRequest& request);

}  // namespace vellumix
