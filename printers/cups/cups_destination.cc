// Printers of the printing system through libcups: CUPS destinations
// ("printer:NAME", "printer:") and IPP printers by their address
// ("ipp://", "ipps://").

#include <pthread.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "printers/system_destinations.h"
#include "run/refusal.h"
#include "os/posix/write_all_posix.h"

namespace vellumix {

namespace {

constexpr int connect_timeout_ms = 30000;
// How long to wait between two looks at a job, and how many looks in a
// row may go unanswered before the printer counts as gone.
constexpr auto poll_interval = std::chrono::milliseconds(250);
constexpr int unanswered_limit = 8;

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppFree {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;
using Info = std::unique_ptr<cups_dinfo_t, InfoFree>;
using Http = std::unique_ptr<http_t, HttpClose>;
using Ipp = std::unique_ptr<ipp_t, IppFree>;

std::string last_error() {
  const char* text = cupsLastErrorString();
  return text && *text ? text : "no answer from the printing system";
}

bool failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

// The papers drawn pages know, by the names IPP gives them.
struct MediaName {
  const char* paper;
  const char* media;
};
constexpr MediaName media_names[] = {
    {"a3", "iso_a3_297x420mm"},          {"a4", "iso_a4_210x297mm"},
    {"a5", "iso_a5_148x210mm"},          {"b5", "iso_b5_176x250mm"},
    {"letter", "na_letter_8.5x11in"},    {"legal", "na_legal_8.5x14in"},
    {"tabloid", "na_ledger_11x17in"},    {"executive", "na_executive_7.25x10.5in"},
};

std::string paper_of_media(const std::string& media) {
  for (const MediaName& name : media_names) {
    if (media == name.media) return name.paper;
  }
  return "";
}

std::string media_of_paper(const std::string& paper) {
  for (const MediaName& name : media_names) {
    if (paper == name.paper) return name.media;
  }
  return "";
}

std::string attribute_text(ipp_attribute_t* attribute) {
  if (!attribute) return "";
  char text[2048];
  ippAttributeString(attribute, text, sizeof text);
  std::string shown;
  for (const char* c = text; *c; ++c) shown += *c == ',' ? std::string(", ") : std::string(1, *c);
  return shown;
}

bool has_value(ipp_attribute_t* attribute, const char* value) {
  for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
    const char* text = ippGetString(attribute, i, nullptr);
    if (text && std::strcmp(text, value) == 0) return true;
  }
  return false;
}

std::string string_of(ipp_t* ipp, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  const char* text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
  return text ? text : "";
}

// The connection to the printer, or for a queue the thread's own one to
// the CUPS server (libcups's default: a connection of our own to the
// server confuses its look-ups when the server's name differs from the one
// in the queue's address). `reached` says whether the connect worked.
struct Connection {
  Http owned;
  std::string resource;
  bool reached = false;
  http_t* http() const { return owned.get(); }
};

// A destination made from an address has no queue: its connection goes to
// the printer itself.
bool is_queue(cups_dest_t* dest) {
  return cupsGetOption("printer-uri-supported", dest->num_options, dest->options) != nullptr;
}

Connection connect(cups_dest_t* dest) {
  char resource[1024] = "";
  unsigned flags = is_queue(dest) ? CUPS_DEST_FLAGS_NONE : CUPS_DEST_FLAGS_DEVICE;
  Http http(cupsConnectDest(dest, flags, connect_timeout_ms, nullptr, resource, sizeof resource,
                            nullptr, nullptr));
  Connection connection;
  connection.resource = resource;
  connection.reached = http != nullptr;
  if (!is_queue(dest)) connection.owned = std::move(http);
  return connection;
}

std::string printer_uri(cups_dest_t* dest) {
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  if (!uri) uri = cupsGetOption("device-uri", dest->num_options, dest->options);
  return uri ? uri : "";
}

// A request to the printer, about one of its jobs when job_id > 0.
ipp_t* new_request(ipp_op_t operation, cups_dest_t* dest, int job_id) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               printer_uri(dest).c_str());
  if (job_id > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

// An IPP request about the printer or one of its jobs, answered or null.
Ipp ask(Connection& connection, cups_dest_t* dest, ipp_op_t operation, int job_id,
        const std::vector<const char*>& wanted) {
  ipp_t* request = new_request(operation, dest, job_id);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(wanted.size()), nullptr, wanted.data());
  Ipp response(cupsDoRequest(connection.http(), request, connection.resource.c_str()));
  if (!response || failed(ippGetStatusCode(response.get()))) return nullptr;
  return response;
}

// Cancels a job over a connection of its own: the run's connection may be
// in the middle of sending the document, or broken.
void cancel(cups_dest_t* dest, int job_id) {
  Http http;
  std::string resource = "/jobs/";
  if (is_queue(dest)) {
    http.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                            connect_timeout_ms, nullptr));
  } else {
    Connection connection = connect(dest);
    http = std::move(connection.owned);
    resource = connection.resource;
  }
  if (!http) return;
  ipp_t* request = new_request(IPP_OP_CANCEL_JOB, dest, job_id);
  ippDelete(cupsDoRequest(http.get(), request, resource.c_str()));
}

// The printer's state as a line: "stopped: Paused (paused)".
std::string state_line(ipp_t* printer) {
  std::string message = string_of(printer, "printer-state-message");
  std::string reasons = attribute_text(ippFindAttribute(printer, "printer-state-reasons",
                                                        IPP_TAG_KEYWORD));
  std::string line = message;
  if (!reasons.empty() && reasons != "none") {
    line += (line.empty() ? "(" : " (") + reasons + ")";
  }
  return line.empty() ? "no reason given" : line;
}

// While a job is open: SIGINT, SIGTERM and SIGHUP are taken by a thread of
// their own, which cancels the job and then lets the signal end the
// program as it would have (through the terminal's handler when the pause
// has changed its modes). A signal the program was started to ignore stays
// ignored.
class InterruptGuard {
 public:
  InterruptGuard() {
    sigemptyset(&signals_);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals_, signal_number);
    pthread_sigmask(SIG_BLOCK, &signals_, &before_);
    watcher_ = std::thread([this] { watch(); });
  }
  ~InterruptGuard() {
    done_ = true;
    watcher_.join();
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  void job_started(cups_dest_t* dest, int job_id) {
    std::lock_guard<std::mutex> lock(mutex_);
    dest_ = dest;
    job_id_ = job_id;
  }
  void job_ended() { job_started(nullptr, 0); }

 private:
  void watch() {
    const timespec tick{0, 100 * 1000 * 1000};
    while (!done_) {
      siginfo_t info;
      int signal_number = sigtimedwait(&signals_, &info, &tick);
      if (signal_number <= 0) continue;
      cancel_job();
      pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
      ::raise(signal_number);
      _exit(128 + signal_number);  // a handler that returned
    }
  }
  void cancel_job() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dest_ || job_id_ <= 0) return;
    cancel(dest_, job_id_);
    static constexpr char note[] = "\nvellumix: interrupted: the job was cancelled\n";
    write_all(STDERR_FILENO, note, sizeof note - 1);
  }

  sigset_t signals_;
  sigset_t before_;
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  cups_dest_t* dest_ = nullptr;
  int job_id_ = 0;
  std::thread watcher_;
};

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

// The one line on a terminal's standard error that shows where the job is.
class ProgressLine {
 public:
  ProgressLine() : shown_(::isatty(STDERR_FILENO) == 1) {}
  ~ProgressLine() { end(); }
  void show(const std::string& text) {
    if (!shown_) return;
    std::string line = "\rvellumix: " + text + "\033[K";
    write_all(STDERR_FILENO, line.data(), line.size());
    used_ = true;
  }
  void end() {
    if (!used_) return;
    write_all(STDERR_FILENO, "\n", 1);
    used_ = false;
  }

 private:
  bool shown_;
  bool used_ = false;
};

// What a destination and its jobs share: the printer, the connection to
// it and what it said it supports.
struct Link {
  Dest owned_dest;
  Connection connection;
  Info owned_info;
  cups_dest_t* dest() const { return owned_dest.get(); }
  cups_dinfo_t* info() const { return owned_info.get(); }
  http_t* http() const { return connection.http(); }
};

struct Mimes {
  std::string pdf, ps, raw;
};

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
    if (cupsWriteRequestData(link_->http(), data, size) != HTTP_STATUS_CONTINUE) {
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
  std::string job() const {
    return "job " + std::to_string(job_id_) + " on printer \"" + name_ + "\"";
  }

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
    guard_.job_started(link_->dest(), job_id_);
    if (cupsStartDestDocument(link_->http(), link_->dest(), link_->info(), job_id_,
                              request_.title.c_str(), mime_.c_str(), 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE) {
      throw PrinterError{job() + ": the document was not taken: " + last_error()};
    }
  }

  // Looks at the job until it has ended; throws unless it completed.
  void follow() {
    ProgressLine progress;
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
  InterruptGuard guard_;
};

class CupsDestination : public PrintDestination {
 public:
  CupsDestination(std::string name, std::shared_ptr<Link> link, Ipp printer)
      : name_(std::move(name)), link_(std::move(link)), printer_(std::move(printer)) {
    ipp_attribute_t* listed =
        ippFindAttribute(printer_.get(), "document-format-supported", IPP_TAG_MIMETYPE);
    // A raw queue passes every document on unchanged, so the formats it
    // lists say nothing about its device: it gets the raw listing unless
    // another format is asked for.
    raw_queue_ = string_of(printer_.get(), "printer-make-and-model") == "Local Raw Printer";
    if (raw_queue_) {
      mimes_ = {"application/vnd.cups-raw", "application/vnd.cups-raw", "application/vnd.cups-raw"};
      formats_ = {Format::raw, Format::pdf, Format::ps};
      return;
    }
    for (const char* mime : {"application/pdf", "application/vnd.cups-pdf"}) {
      if (mimes_.pdf.empty() && has_value(listed, mime)) mimes_.pdf = mime;
    }
    for (const char* mime : {"application/postscript", "application/vnd.cups-postscript"}) {
      if (mimes_.ps.empty() && has_value(listed, mime)) mimes_.ps = mime;
    }
    // Plain text reaches a printer's own text mode as it is; a CUPS queue
    // would lay it out again with its own filter.
    bool cups_queue = ippFindAttribute(printer_.get(), "printer-type", IPP_TAG_ENUM) != nullptr;
    if (!cups_queue && has_value(listed, "text/plain")) mimes_.raw = "text/plain";
    if (!mimes_.pdf.empty()) formats_.push_back(Format::pdf);
    if (!mimes_.ps.empty()) formats_.push_back(Format::ps);
    if (!mimes_.raw.empty()) formats_.push_back(Format::raw);
  }

  std::vector<Format> formats() const override { return formats_; }

  // The document formats the printer names itself, for a message when it
  // takes none of ours.
  std::string listed_formats() const {
    return attribute_text(
        ippFindAttribute(printer_.get(), "document-format-supported", IPP_TAG_MIMETYPE));
  }

  std::string default_paper() const override {
    return paper_of_media(string_of(printer_.get(), "media-default"));
  }

  std::string check_option(const std::string& name, const std::string& value) override {
    if (cupsCheckDestSupported(link_->http(), link_->dest(), link_->info(), name.c_str(),
                               value.c_str())) {
      return "";
    }
    ipp_attribute_t* supported =
        cupsFindDestSupported(link_->http(), link_->dest(), link_->info(), name.c_str());
    if (!supported) return "does not support the option \"" + name + "\"";
    return "does not support " + name + "=" + value + " (supported: " +
           attribute_text(supported) + ")";
  }

  // The paper drawn goes out as the job's media; a raw queue passes the
  // document on as it is, so its device decides.
  std::string check_paper(const std::string& paper) override {
    std::string media = media_of_paper(paper);
    if (raw_queue_ || media.empty()) return "";
    return check_option("media", media);
  }

  std::unique_ptr<Printer> start_job(const JobRequest& request) override {
    std::vector<std::pair<std::string, std::string>> options = request.options;
    if (request.format != Format::raw && !raw_queue_) add_page_options(request.paper, options);
    add_saved_options(options);
    return std::make_unique<JobPrinter>(name_, link_, mime_for(request.format),
                                        std::move(options), request);
  }

 private:

  std::string mime_for(Format format) const {
    switch (format) {
      case Format::raw: return mimes_.raw;
      case Format::pdf: return mimes_.pdf;
      case Format::ps: return mimes_.ps;
    }
    return "";
  }

  static bool given(const std::vector<std::pair<std::string, std::string>>& options,
                    const char* name) {
    return std::any_of(options.begin(), options.end(),
                       [name](const auto& option) { return option.first == name; });
  }

  // The paper drawn, and no scaling where the printer can leave it out,
  // so that the rulers keep their size on paper.
  void add_page_options(const std::string& paper,
                        std::vector<std::pair<std::string, std::string>>& options) {
    std::string media = media_of_paper(paper);
    if (!media.empty() && !given(options, "media")) options.emplace_back("media", media);
    if (!given(options, "print-scaling") &&
        cupsCheckDestSupported(link_->http(), link_->dest(), link_->info(), "print-scaling",
                               "none")) {
      options.emplace_back("print-scaling", "none");
    }
  }

  // The options saved for the destination or its instance (lpoptions), as
  // lp sends them: those that are job attributes of the printer, where the
  // run does not set them itself.
  void add_saved_options(std::vector<std::pair<std::string, std::string>>& options) {
    cups_dest_t* saved = link_->dest();
    for (int i = 0; i < saved->num_options; ++i) {
      const char* name = saved->options[i].name;
      if (given(options, name) ||
          !cupsFindDestSupported(link_->http(), saved, link_->info(), name)) {
        continue;
      }
      options.emplace_back(name, saved->options[i].value);
    }
  }

  std::string name_;
  std::shared_ptr<Link> link_;
  Ipp printer_;
  bool raw_queue_ = false;
  Mimes mimes_;
  std::vector<Format> formats_;
};

PrinterError cannot_open(const std::string& name, const std::string& reason) {
  return PrinterError{"cannot open printer \"" + name + "\": " + reason};
}

Dest look_up(const std::string& name) {
  if (is_printer_address(name)) {
    Dest dest(cupsGetDestWithURI(nullptr, name.c_str()));
    if (!dest) throw cannot_open(name, "not a printer's address: " + last_error());
    return dest;
  }
  std::string queue = name.substr(std::strlen("printer:"));
  std::string instance;
  std::size_t slash = queue.find('/');
  if (slash != std::string::npos) {
    instance = queue.substr(slash + 1);
    queue.erase(slash);
  }
  Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(),
                             instance.empty() ? nullptr : instance.c_str()));
  if (dest) return dest;
  ipp_status_t status = cupsLastError();
  if (failed(status) && status != IPP_STATUS_ERROR_NOT_FOUND) throw cannot_open(name, last_error());
  // A server that does not answer looks the same as one without the queue.
  Http server(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           connect_timeout_ms, nullptr));
  if (!server) {
    std::string where = cupsServer();
    if (where.empty() || where[0] != '/') where += ":" + std::to_string(ippPort());
    throw cannot_open(name, "the printing system at " + where + " does not answer");
  }
  throw cannot_open(name, queue.empty() ? "no default printer is set (lpstat -d)"
                                        : "no such printer (lpstat -e lists them)");
}

}  // namespace

std::unique_ptr<PrintDestination> find_destination(const std::string& name) {
  Dest dest = look_up(name);
  Connection connection = connect(dest.get());
  if (!connection.reached) throw cannot_open(name, last_error());
  Info info(cupsCopyDestInfo(connection.http(), dest.get()));
  if (!info) throw cannot_open(name, last_error());
  Ipp printer = ask(connection, dest.get(), IPP_OP_GET_PRINTER_ATTRIBUTES, 0,
                    {"document-format-supported", "printer-make-and-model", "printer-state",
                     "printer-state-message", "printer-state-reasons",
                     "printer-is-accepting-jobs", "printer-type", "media-default"});
  if (!printer) throw cannot_open(name, last_error());
  ipp_attribute_t* accepting =
      ippFindAttribute(printer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (accepting && !ippGetBoolean(accepting, 0)) {
    throw cannot_open(name, "it is not accepting jobs: " + state_line(printer.get()));
  }
  int state = ippGetInteger(ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM), 0);
  if (state == IPP_PSTATE_STOPPED) {
    throw cannot_open(name, "it is stopped: " + state_line(printer.get()));
  }
  auto link =
      std::make_shared<Link>(Link{std::move(dest), std::move(connection), std::move(info)});
  auto destination = std::make_unique<CupsDestination>(name, std::move(link), std::move(printer));
  // A driverless printer that takes none of them is still reached through
  // a queue of its own, whose filters make what it takes.
  if (destination->formats().empty()) {
    throw RunRefusal{status_printer_failed,
                     "vellumix: printer \"" + name + "\" takes none of pdf, ps, raw (it takes " +
                         destination->listed_formats() +
                         "): set up a CUPS queue for it (lpadmin -p QUEUE -E -v URI -m "
                         "everywhere) and print to printer:QUEUE"};
  }
  return destination;
}

}  // namespace vellumix
