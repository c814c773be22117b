#include "printers/cups/job_outcome.h"

#include <gtest/gtest.h>

namespace vellumix {
namespace {

using Kind = JobVerdict::Kind;

TEST(JobOutcome, EachWayAJobEnds) {
  const JobPath queue{false, true, "office", 12, ""};
  const JobPath raw_to_ipp{true, true, "rawipp", 7, ""};
  const JobPath by_address{false, true, "", 3, ""};
  struct Case {
    const char* what;
    JobLook look;
    JobPath path;
    Kind kind;
    const char* words;
  } cases[] = {
      {"pending goes on", {3, "none", "", "", {}}, queue, Kind::going_on, ""},
      {"processing goes on", {5, "job-printing", "", "", 1}, queue, Kind::going_on, ""},
      {"completed is printed", {9, "job-completed-successfully", "", "", 3}, queue,
       Kind::printed, ""},
      {"completed with no count is printed", {9, "", "", "", {}}, raw_to_ipp, Kind::printed, ""},
      {"0 impressions through a plain queue is printed (it may not count)",
       {9, "", "", "", 0}, queue, Kind::printed, ""},
      {"a raw queue to an IPP printer that did not add the document",
       {9, "job-completed-with-errors", "Unable to add document to print job.", "", 0},
       raw_to_ipp, Kind::failed,
       " was not printed: the printer did not take the document (job-completed-with-errors; "
       "Unable to add document to print job.)"},
      {"a raw queue to an IPP printer that printed nothing of a document",
       {9, "job-completed-successfully", "", "", 0}, raw_to_ipp, Kind::failed,
       " was not printed: the printer printed no page of it (job-completed-successfully)"},
      {"an empty document through it is printed", {9, "", "", "", 0},
       JobPath{true, false, "rawipp", 8, ""}, Kind::printed, ""},
      {"processing-stopped in a queue is left there, with the way on or out",
       {6, "job-stopped", "", "Filter failed", {}}, queue, Kind::stopped,
       " has stopped: job-stopped; Filter failed; it is left in the queue: \"cupsenable office\" "
       "goes on with it, \"cancel office-12\" removes it"},
      {"processing-stopped at a printer by address",
       {6, "job-stopped", "Out of paper", "", {}}, by_address, Kind::stopped,
       " has stopped: job-stopped; Out of paper; it is left at the printer for you to see to "
       "there"},
      {"aborted", {8, "aborted-by-system", "", "", {}}, queue, Kind::failed,
       " was aborted: aborted-by-system"},
      {"cancelled with no reason", {7, "", "", "", {}}, by_address, Kind::failed,
       " was cancelled: no reason given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JobVerdict verdict = judge_job(c.look, c.path);
    EXPECT_EQ(verdict.kind, c.kind);
    EXPECT_EQ(verdict.words, c.words);
  }
}

// The printer behind a queue lists its ended jobs; the queue said completed.
TEST(JobOutcome, ThePrinterBehindAQueueHasTheLastWord) {
  const DeviceJob older_aborted{4, "HELLO.C", {8, "aborted-by-system", "", "", {}}};
  const DeviceJob ours_printed{9, "HELLO.C", {9, "job-completed-successfully", "", "", {}}};
  const DeviceJob ours_aborted{9, "HELLO.C", {8, "aborted-by-system", "Print job aborted.", "", {}}};
  const DeviceJob other_name{10, "OTHER.C", {7, "job-canceled-by-user", "", "", {}}};
  struct Case {
    const char* what;
    std::vector<DeviceJob> ended;
    int before;
    Kind kind;
    const char* words;
  } cases[] = {
      {"ours printed there", {older_aborted, ours_printed}, 5, Kind::printed, ""},
      {"ours aborted there", {older_aborted, ours_aborted, other_name}, 5, Kind::failed,
       " was aborted by the printer behind the queue: aborted-by-system; Print job aborted."},
      {"only an older job of the name, made before ours", {older_aborted}, 5, Kind::printed, ""},
      {"none of the name", {other_name}, 5, Kind::printed, ""},
      {"nothing listed", {}, 0, Kind::printed, ""},
      {"the newest of the name counts", {ours_aborted, {12, "HELLO.C", {9, "", "", "", {}}}}, 5,
       Kind::printed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JobVerdict verdict = judge_at_device(c.ended, "HELLO.C", c.before);
    EXPECT_EQ(verdict.kind, c.kind);
    EXPECT_EQ(verdict.words, c.words);
  }
}

}  // namespace
}  // namespace vellumix
