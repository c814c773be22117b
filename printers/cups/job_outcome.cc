#include "printers/cups/job_outcome.h"

namespace vellumix {

namespace {

// IPP's job states.
constexpr int stopped = 6, canceled = 7, aborted = 8, completed = 9;

std::string reasons_of(const JobLook& look) {
  std::string line = look.reasons;
  for (const std::string* message : {&look.printer_message, &look.message}) {
    if (!message->empty()) line += (line.empty() ? "" : "; ") + *message;
  }
  return line.empty() ? "no reason given" : line;
}

bool says_not_added(const JobLook& look) {
  for (const std::string* text : {&look.printer_message, &look.message}) {
    if (text->find("Unable to add document") != std::string::npos ||
        text->find("not added") != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

JobVerdict judge_job(const JobLook& look, const JobPath& path) {
  JobVerdict verdict;
  if (look.state == completed) {
    if (path.raw_queue_to_ipp && says_not_added(look)) {
      verdict.kind = JobVerdict::Kind::failed;
      verdict.words = " was not printed: the printer did not take the document (" +
                      reasons_of(look) + ")";
    } else if (path.raw_queue_to_ipp && path.document_sent && look.impressions &&
               *look.impressions == 0) {
      verdict.kind = JobVerdict::Kind::failed;
      verdict.words = " was not printed: the printer printed no page of it (" +
                      reasons_of(look) + ")";
    } else {
      verdict.kind = JobVerdict::Kind::printed;
    }
    return verdict;
  }
  if (look.state == stopped) {
    verdict.kind = JobVerdict::Kind::stopped;
    verdict.words = " has stopped: " + reasons_of(look) + "; it is left ";
    if (path.queue.empty()) {
      verdict.words += "at the printer for you to see to there";
    } else {
      const std::string id = path.queue + "-" + std::to_string(path.job_id);
      verdict.words += "in the queue: \"cupsenable " + path.queue + "\" goes on with it, \"cancel " +
                       id + "\" removes it";
    }
    return verdict;
  }
  if (look.state == canceled || look.state == aborted) {
    verdict.kind = JobVerdict::Kind::failed;
    verdict.words = std::string(" was ") + (look.state == canceled ? "cancelled" : "aborted") +
                    ": " + reasons_of(look);
    return verdict;
  }
  return verdict;
}

JobVerdict judge_at_device(const std::vector<DeviceJob>& ended, const std::string& title,
                           int before) {
  const DeviceJob* newest = nullptr;
  for (const DeviceJob& job : ended) {
    if (job.id > before && job.name == title && (!newest || job.id > newest->id)) newest = &job;
  }
  JobVerdict verdict;
  verdict.kind = JobVerdict::Kind::printed;
  if (newest && (newest->look.state == canceled || newest->look.state == aborted)) {
    verdict.kind = JobVerdict::Kind::failed;
    verdict.words = std::string(" was ") +
                    (newest->look.state == canceled ? "cancelled" : "aborted") +
                    " by the printer behind the queue: " + reasons_of(newest->look);
  }
  return verdict;
}

}  // namespace vellumix
