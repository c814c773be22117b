#pragma once

// What a look at a job says of it: going on, printed, or ended without
// printing, and in what words. Pure: the job's attributes in, the verdict
// out, so that each way a job ends is tested on its own.

#include <optional>
#include <string>
#include <vector>

namespace vellumix {

// A job as the printer or server answered a look at it.
struct JobLook {
  int state = 0;                          // job-state (IPP's numbers: 3 pending ... 9 completed)
  std::string reasons;                    // job-state-reasons, "a, b"
  std::string printer_message;            // job-printer-state-message
  std::string message;                    // job-state-message
  std::optional<int> impressions;         // job-impressions-completed, where given
};

// What is known of where the job went.
struct JobPath {
  // A raw queue whose device is an IPP printer: CUPS's IPP backend hands the
  // document on and counts the impressions the printer reports, and marks
  // the job completed even when the printer refused the document.
  bool raw_queue_to_ipp = false;
  bool document_sent = false;  // the run wrote bytes of a document
  std::string queue;           // the CUPS queue's name, "" for a printer by address
  int job_id = 0;
  // A queue whose device is an IPP printer: its address. CUPS's IPP backend
  // can mark a job completed that the printer aborted, so the printer's own
  // word on the job is asked for once the queue says completed.
  std::string device_uri;
};

struct JobVerdict {
  enum class Kind { going_on, printed, failed, stopped } kind = Kind::going_on;
  // For failed and stopped: what follows the job's name ("job 3 on
  // printer "X"") in the run's message, e.g. " was aborted: ...".
  std::string words;
};

// The verdict on a look at the job:
// - pending, held or processing: going on;
// - completed: printed, unless it came through a raw queue to an IPP
//   printer and the printer did not take it ("Unable to add document" in
//   its messages) or printed nothing of a document that was sent (0
//   impressions): then failed;
// - processing-stopped: stopped, left for the user, with the way to go on
//   with it or cancel it;
// - cancelled or aborted: failed, with the job's reasons.
JobVerdict judge_job(const JobLook& look, const JobPath& path);

// A job as the printer behind a queue lists it among its ended jobs.
struct DeviceJob {
  int id = 0;
  std::string name;  // job-name: the title the queue handed on
  JobLook look;
};

// The printer behind a queue on the job the queue completed: the newest of
// its ended jobs named `title` with an id above `before` (the newest id it
// had before the job was made). Failed when that one was cancelled or
// aborted there; printed otherwise, also when there is none, since then
// nothing is known against the queue's word.
JobVerdict judge_at_device(const std::vector<DeviceJob>& ended, const std::string& title,
                           int before);

}  // namespace vellumix
