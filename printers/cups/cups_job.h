#pragma once

// A run's job on a CUPS printer, as the printer stream the run writes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "printers/cups/cups_link.h"
#include "printers/cups/job_outcome.h"
#include "ports/printers.h"

namespace vellumix {

// The job is created at the first byte written, as a document of type
// `mime` with `options` (checked already) and the request's title (asked
// again while the printer is busy, for up to ten minutes), and the bytes
// stream to the printer as they come. close() ends the document and, when
// the request says to wait, looks at the job until it has ended, showing
// where it is on a terminal's standard error; a job that did not print (as
// judge_job tells from each look and `path`), a printer that no longer
// answers, or one that is stopped while the job waits throws PrinterError
// naming the job ("job 12 on printer "NAME"...") and the reason. With a
// `compression` ("gzip"), the document goes so compressed. A job left half sent is cancelled, and so is
// an open job on an interrupt (see interrupt_guard.h). `name` is the
// printer as the user gave it.
std::unique_ptr<Printer> start_cups_job(std::string name, std::shared_ptr<Link> link,
                                        std::string mime,
                                        std::vector<std::pair<std::string, std::string>> options,
                                        JobRequest request, JobPath path,
                                        std::string compression);

}  // namespace vellumix
