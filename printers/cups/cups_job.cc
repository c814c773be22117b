#include "printers/cups/cups_job.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "printers/cups/job_outcome.h"
#include "printers/interrupt_guard.h"
#include "printers/job_progress.h"

namespace vellumix {

namespace {

// How long to wait between two looks at a job, and how many looks in a
// row may go unanswered before the printer counts as gone.
constexpr auto poll_interval = std::chrono::milliseconds(250);
constexpr int unanswered_limit = 8;
// A busy printer (printing someone else's job) is asked again after a
// growing delay, for up to ten minutes.
constexpr auto busy_limit = std::chrono::minutes(10);
constexpr int busy_delay_limit_s = 30;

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
             std::vector<std::pair<std::string, std::string>> options, JobRequest request,
             JobPath path, std::string compression)
      : name_(std::move(name)),
        link_(std::move(link)),
        mime_(std::move(mime)),
        options_(std::move(options)),
        request_(std::move(request)),
        path_(std::move(path)),
        compression_(std::move(compression)) {}

  ~JobPrinter() override {
    // A job left half sent (a failed write, an error in the run) must not
    // wait in the queue for the rest.
    if (job_id_ > 0 && !finished_) cancel(link_->dest(), job_id_);
    if (gzip_open_) deflateEnd(&gzip_);
  }

  void write(const char* data, std::size_t size) override {
    if (size == 0) return;
    if (job_id_ == 0) begin();
    path_.document_sent = true;
    if (!gzip_open_) return send(data, size);
    gzip_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    gzip_.avail_in = static_cast<uInt>(size);
    compress(Z_NO_FLUSH);
  }
  void flush() override {}

  void close() override {
    if (job_id_ == 0) return;
    if (gzip_open_) compress(Z_FINISH);
    if (failed(cupsFinishDestDocument(link_->http(), link_->dest(), link_->info()))) {
      throw PrinterError{job() + " was refused: " + failure_of(link_->connection)};
    }
    finished_ = true;
    if (request_.wait) follow();
    guard_.job_ended();
  }

 private:
  std::string job() const { return job_name(job_id_, name_); }

  // Sent on at once, not left in libcups's buffer: the printer has the
  // document as far as it is written, and a job cancelled now is one it
  // has begun to take.
  void send(const char* data, std::size_t size) {
    if (cupsWriteRequestData(link_->http(), data, size) != HTTP_STATUS_CONTINUE ||
        httpFlushWrite(link_->http()) < 0) {
      throw PrinterError{"cannot write to printer \"" + name_ + "\": " +
                         failure_of(link_->connection)};
    }
  }

  // The document's bytes so far through gzip, sent a piece at a time.
  void compress(int flush) {
    for (;;) {
      gzip_.next_out = reinterpret_cast<Bytef*>(piece_.data());
      gzip_.avail_out = static_cast<uInt>(piece_.size());
      const int result = deflate(&gzip_, flush);
      const std::size_t made = piece_.size() - gzip_.avail_out;
      if (made > 0) send(piece_.data(), made);
      if (result == Z_STREAM_END || (flush == Z_NO_FLUSH && gzip_.avail_in == 0 &&
                                     gzip_.avail_out != 0)) {
        return;
      }
      if (result != Z_OK && result != Z_BUF_ERROR) {
        throw PrinterError{job() + ": the document could not be compressed"};
      }
    }
  }

  void begin() {
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [option, value] : options_) {
      count = cupsAddOption(option.c_str(), value.c_str(), count, &options);
    }
    if (!path_.device_uri.empty()) device_jobs_before_ = newest_device_job();
    int job_id = 0;
    ipp_status_t status = create_job(count, options, job_id);
    cupsFreeOptions(count, options);
    if (failed(status) || job_id <= 0) {
      throw PrinterError{"cannot write to printer \"" + name_ + "\": " +
                         (status == IPP_STATUS_ERROR_BUSY
                              ? "it has been busy for 10 minutes: " + last_error()
                              : failure_of(link_->connection))};
    }
    job_id_ = job_id;
    path_.job_id = job_id;
    guard_.job_started([dest = link_->dest(), job_id] { cancel(dest, job_id); },
                      "the job was cancelled");
    if (compression_ == "gzip") {
      // windowBits 15 + 16: a gzip stream, as IPP's compression says.
      if (deflateInit2(&gzip_, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw PrinterError{job() + ": the document could not be compressed"};
      }
      gzip_open_ = true;
      piece_.resize(64 * 1024);
    }
    cups_option_t* document = nullptr;
    const int document_count =
        compression_.empty() ? 0 : cupsAddOption("compression", compression_.c_str(), 0, &document);
    const http_status_t started =
        cupsStartDestDocument(link_->http(), link_->dest(), link_->info(), job_id_,
                              request_.title.c_str(), mime_.c_str(), document_count, document, 1);
    cupsFreeOptions(document_count, document);
    if (started != HTTP_STATUS_CONTINUE) {
      throw PrinterError{job() + ": the document was not taken: " +
                         failure_of(link_->connection)};
    }
  }

  // Create-Job, asked again while the printer answers that it is busy,
  // after 1, 2, 3, 5, 8 ... seconds (at most 30), as the progress line
  // says, for up to ten minutes.
  ipp_status_t create_job(int count, cups_option_t* options, int& job_id) {
    const auto given_up = std::chrono::steady_clock::now() + busy_limit;
    int delay = 1, next = 2;
    std::optional<ProgressLine> progress;
    for (;;) {
      const ipp_status_t status = cupsCreateDestJob(link_->http(), link_->dest(), link_->info(),
                                                    &job_id, request_.title.c_str(), count,
                                                    options);
      if (status != IPP_STATUS_ERROR_BUSY ||
          std::chrono::steady_clock::now() + std::chrono::seconds(delay) > given_up) {
        if (progress) progress->end();
        return status;
      }
      if (!progress) progress.emplace(standard_error_terminal());
      progress->show("printer \"" + name_ + "\" is busy (" + last_error() +
                     "), asking again in " + std::to_string(delay) + " s");
      std::this_thread::sleep_for(std::chrono::seconds(delay));
      const int later = std::min(delay + next, busy_delay_limit_s);
      delay = std::min(next, busy_delay_limit_s);
      next = later;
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
        // One that waited the whole bound is not asked again.
        if (!timed_out(link_->connection) && ++unanswered < unanswered_limit) {
          std::this_thread::sleep_for(poll_interval);
          continue;
        }
        progress.end();
        throw PrinterError{job() + ": the printer no longer answers: " +
                           failure_of(link_->connection)};
      }
      unanswered = 0;
      const JobLook look = look_of(state.get());
      progress.show(shown_state(state.get(), look.state));
      JobVerdict verdict = judge_job(look, path_);
      if (verdict.kind == JobVerdict::Kind::printed && device_jobs_before_) {
        if (std::optional<std::vector<DeviceJob>> ended = device_jobs("completed")) {
          verdict = judge_at_device(*ended, request_.title, *device_jobs_before_);
        }
      }
      if (verdict.kind == JobVerdict::Kind::printed) return;
      if (verdict.kind != JobVerdict::Kind::going_on) {
        progress.end();
        throw PrinterError{job() + verdict.words};
      }
      if (look.state != IPP_JSTATE_PROCESSING) check_printer_takes_it(progress);
      std::this_thread::sleep_for(poll_interval);
    }
  }

  // The printer behind the queue, asked for its jobs: `which` as Get-Jobs
  // takes it; nothing when it cannot be reached or does not answer.
  std::optional<std::vector<DeviceJob>> device_jobs(const char* which) const {
    Dest device(cupsGetDestWithURI(nullptr, path_.device_uri.c_str()));
    if (!device) return std::nullopt;
    Connection connection = connect(device.get());
    if (!connection.reached) return std::nullopt;
    Ipp answer = ask_jobs(connection, device.get(), which,
                          {"job-id", "job-name", "job-state", "job-state-reasons",
                           "job-printer-state-message", "job-state-message"});
    if (!answer) return std::nullopt;
    std::vector<DeviceJob> jobs;
    // One group of attributes a job, the groups parted by separators.
    std::optional<DeviceJob> job;
    for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a;
         a = ippNextAttribute(answer.get())) {
      const char* name = ippGetName(a);
      if (ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
        if (job) jobs.push_back(*job);
        job.reset();
        continue;
      }
      if (!job) job.emplace();
      const std::string_view attribute = name;
      if (attribute == "job-id") {
        job->id = ippGetInteger(a, 0);
      } else if (attribute == "job-name") {
        const char* text = ippGetString(a, 0, nullptr);
        job->name = text ? text : "";
      } else if (attribute == "job-state") {
        job->look.state = ippGetInteger(a, 0);
      } else if (attribute == "job-state-reasons") {
        job->look.reasons = attribute_text(a);
      } else if (attribute == "job-printer-state-message") {
        const char* text = ippGetString(a, 0, nullptr);
        job->look.printer_message = text ? text : "";
      } else if (attribute == "job-state-message") {
        const char* text = ippGetString(a, 0, nullptr);
        job->look.message = text ? text : "";
      }
    }
    if (job) jobs.push_back(*job);
    return jobs;
  }

  // The newest job id the printer behind the queue had before ours was
  // made, so that an older job of the same name is never taken for ours;
  // nothing when it could not be asked, and then it is not asked at the end.
  std::optional<int> newest_device_job() const {
    std::optional<std::vector<DeviceJob>> jobs = device_jobs("all");
    if (!jobs) return std::nullopt;
    int newest = 0;
    for (const DeviceJob& job : *jobs) newest = std::max(newest, job.id);
    return newest;
  }

  std::string shown_state(ipp_t* state, int job_state) const {
    std::string text = job() + ": " + job_state_name(job_state);
    ipp_attribute_t* pages = ippFindAttribute(state, "job-impressions-completed", IPP_TAG_INTEGER);
    if (pages) text += ", " + std::to_string(ippGetInteger(pages, 0)) + " page(s) done";
    return text;
  }

  static JobLook look_of(ipp_t* state) {
    JobLook look;
    look.state = ippGetInteger(ippFindAttribute(state, "job-state", IPP_TAG_ENUM), 0);
    look.reasons = attribute_text(ippFindAttribute(state, "job-state-reasons", IPP_TAG_KEYWORD));
    look.printer_message = string_of(state, "job-printer-state-message");
    look.message = string_of(state, "job-state-message");
    if (ipp_attribute_t* pages =
            ippFindAttribute(state, "job-impressions-completed", IPP_TAG_INTEGER)) {
      look.impressions = ippGetInteger(pages, 0);
    }
    return look;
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
  JobPath path_;
  std::string compression_;
  z_stream gzip_{};
  bool gzip_open_ = false;
  std::vector<char> piece_;  // compressed bytes on their way
  int job_id_ = 0;
  std::optional<int> device_jobs_before_;  // see newest_device_job
  bool finished_ = false;
  InterruptGuard guard_;  // last: it stops watching before the rest goes
};

}  // namespace

std::unique_ptr<Printer> start_cups_job(std::string name, std::shared_ptr<Link> link,
                                        std::string mime,
                                        std::vector<std::pair<std::string, std::string>> options,
                                        JobRequest request, JobPath path,
                                        std::string compression) {
  return std::make_unique<JobPrinter>(std::move(name), std::move(link), std::move(mime),
                                      std::move(options), std::move(request), std::move(path),
                                      std::move(compression));
}

}  // namespace vellumix
