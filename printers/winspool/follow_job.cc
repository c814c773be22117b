#include "printers/winspool/follow_job.h"

#include <winspool.h>

#include <string>
#include <vector>

#include "printers/job_progress.h"

namespace vellumix {

void follow_job(const Spooler& spooler, DWORD job) {
  ProgressLine progress(standard_error_terminal());
  for (;;) {
    DWORD needed = 0;
    GetJobW(spooler.handle, job, 1, nullptr, 0, &needed);
    if (needed == 0) return;
    std::vector<BYTE> buffer(needed);
    if (!GetJobW(spooler.handle, job, 1, buffer.data(), needed, &needed)) return;
    const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    const DWORD status = info->Status;
    if (status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) return;
    if (status & (JOB_STATUS_DELETED | JOB_STATUS_DELETING)) {
      progress.end();
      throw PrinterError{spooler.job(job) + " was deleted"};
    }
    if (status & (JOB_STATUS_ERROR | JOB_STATUS_OFFLINE)) {
      spooler.delete_job(job);
      progress.end();
      throw PrinterError{spooler.job(job) + " was deleted: the printer is " +
                         ((status & JOB_STATUS_ERROR) ? "in error" : "offline")};
    }
    std::string state = (status & JOB_STATUS_PAPEROUT) ? "out of paper"
                        : (status & JOB_STATUS_PRINTING) ? "printing"
                        : (status & JOB_STATUS_SPOOLING) ? "spooling"
                                                          : "waiting";
    progress.show(spooler.job(job) + ": " + state + ", " + std::to_string(info->PagesPrinted) +
                  " page(s) printed");
    Sleep(250);
  }
}

}  // namespace vellumix
