#include "printers/cups/cups_job.h"

#include <chrono>
#include <thread>

#include "printers/interrupt_guard.h"
#include "printers/job_progress.h"

namespace vellumix {

namespace {

// How long to wait between two looks at a job, and how many looks in a
// row may go unanswered before the printer counts as gone.
constexpr auto poll_interval = std::chrono::milliseconds(250);
constexpr int unanswered_limit = 8;

const char* job_state_name(int state) {
  switch (state) {
    case IPP_JSTATE_PENDING: return "pending";
    case IPP_JSTATE_HELD: return "held";
    case IPP_JSTATE_PROCESSING: return "processing";
    case IPP_JSTATE_STOPPED: return "stopped";
    case IPP_JSTATE_CANCELED: return "cancelled";
    case IPP_JSTATE_ABORTED: return "aborted";
    case IPP_JSTATE_COMPLETED: return "completed";
  }
  return "unknown";
}

class JobPrinter : public Printer {
 public:
  JobPrinter(std::string name, std::shared_ptr<Link> link, std::string mime,
             std::vector<std::pair<std::string, std::string>> options, JobRequest request)
      : name_(std::move(name)),
        link_(std::move(link)),
        mime_(std::move(mime)),
        options_(std::move(options)),
        request_(std::move(request)) {}

  ~JobPrinter() override {
    // A job left half sent (a failed write, an error in the run) must not
    // wait in the queue for the rest.
    if (job_id_ > 0 && !finished_) cancel(link_->dest(), job_id_);
  }

  void write(const char* data, std::size_t size) override {
    if (size == 0) return;
    if (job_id_ == 0) begin();
    // Sent on at once, not left in libcups's buffer: the printer has the
    // document as far as it is written, and a job cancelled now is one it
    // has begun to take.
    if (cupsWriteRequestData(link_->http(), data, size) != HTTP_STATUS_CONTINUE ||
        httpFlushWrite(link_->http()) < 0) {
      throw PrinterError{"cannot write to printer \"" + name_ + "\": " + last_error()};
    }
  }
  void flush() override {}

  void close() override {
    if (job_id_ == 0) return;
    if (failed(cupsFinishDestDocument(link_->http(), link_->dest(), link_->info()))) {
      throw PrinterError{job() + " was refused: " + last_error()};
    }
    finished_ = true;
    if (request_.wait) follow();
    guard_.job_ended();
  }

 private:
  std::string job() const { return job_name(job_id_, name_); }

  void begin() {
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [option, value] : options_) {
      count = cupsAddOption(option.c_str(), value.c_str(), count, &options);
    }
    int job_id = 0;
    ipp_status_t status = cupsCreateDestJob(link_->http(), link_->dest(), link_->info(),
                                            &job_id, request_.title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (failed(status) || job_id <= 0) {
      throw PrinterError{"cannot write to printer \"" + name_ + "\": " + last_error()};
    }
    job_id_ = job_id;
    guard_.job_started([dest = link_->dest(), job_id] { cancel(dest, job_id); },
                      "the job was cancelled");
    if (cupsStartDestDocument(link_->http(), link_->dest(), link_->info(), job_id_,
                              request_.title.c_str(), mime_.c_str(), 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE) {
      throw PrinterError{job() + ": the document was not taken: " + last_error()};
    }
  }

  // Looks at the job until it has ended; throws unless it completed.
  void follow() {
    ProgressLine progress(standard_error_terminal());
    int unanswered = 0;
    for (;;) {
      Ipp state = ask(link_->connection, link_->dest(), IPP_OP_GET_JOB_ATTRIBUTES, job_id_,
                      {"job-state", "job-state-reasons", "job-printer-state-message",
                       "job-state-message", "job-impressions-completed"});
      if (!state) {
        if (++unanswered < unanswered_limit) {
          std::this_thread::sleep_for(poll_interval);
          continue;
        }
        progress.end();
        throw PrinterError{job() + ": the printer no longer answers: " + last_error()};
      }
      unanswered = 0;
      int job_state = ippGetInteger(ippFindAttribute(state.get(), "job-state", IPP_TAG_ENUM), 0);
      progress.show(shown_state(state.get(), job_state));
      if (job_state == IPP_JSTATE_COMPLETED) return;
      if (job_state >= IPP_JSTATE_CANCELED) {
        progress.end();
        throw PrinterError{job() + " was " + job_state_name(job_state) + ": " +
                           reasons(state.get())};
      }
      if (job_state != IPP_JSTATE_PROCESSING) check_printer_takes_it(progress);
      std::this_thread::sleep_for(poll_interval);
    }
  }

  std::string shown_state(ipp_t* state, int job_state) const {
    std::string text = job() + ": " + job_state_name(job_state);
    ipp_attribute_t* pages = ippFindAttribute(state, "job-impressions-completed", IPP_TAG_INTEGER);
    if (pages) text += ", " + std::to_string(ippGetInteger(pages, 0)) + " page(s) done";
    return text;
  }

  static std::string reasons(ipp_t* state) {
    std::string line =
        attribute_text(ippFindAttribute(state, "job-state-reasons", IPP_TAG_KEYWORD));
    for (const char* name : {"job-printer-state-message", "job-state-message"}) {
      std::string message = string_of(state, name);
      if (!message.empty()) line += (line.empty() ? "" : "; ") + message;
    }
    return line.empty() ? "no reason given" : line;
  }

  // A job that waits in a stopped queue would wait for as long as the
  // queue is stopped: it is cancelled and the run fails.
  void check_printer_takes_it(ProgressLine& progress) {
    Ipp printer = ask(link_->connection, link_->dest(), IPP_OP_GET_PRINTER_ATTRIBUTES, 0,
                      {"printer-state", "printer-state-message", "printer-state-reasons"});
    if (!printer) return;
    int state = ippGetInteger(ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM), 0);
    if (state != IPP_PSTATE_STOPPED) return;
    cancel(link_->dest(), job_id_);
    progress.end();
    throw PrinterError{job() + " was cancelled: the printer is stopped: " +
                       state_line(printer.get())};
  }

  std::string name_;
  std::shared_ptr<Link> link_;
  std::string mime_;
  std::vector<std::pair<std::string, std::string>> options_;
  JobRequest request_;
  int job_id_ = 0;
  bool finished_ = false;
  InterruptGuard guard_;  // last: it stops watching before the rest goes
};

}  // namespace

std::unique_ptr<Printer> start_cups_job(std::string name, std::shared_ptr<Link> link,
                                        std::string mime,
                                        std::vector<std::pair<std::string, std::string>> options,
                                        JobRequest request) {
  return std::make_unique<JobPrinter>(std::move(name), std::move(link), std::move(mime),
                                      std::move(options), std::move(request));
}

}  // namespace vellumix
