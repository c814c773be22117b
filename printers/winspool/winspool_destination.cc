// Windows printers through the print spooler: "printer:NAME" and
// "printer:" (the default printer). Raw listings go in as the spooler's
// RAW datatype; drawn pages are drawn by the printer's driver.

#include "printers/system_destinations.h"
#include "run/refusal.h"

#include <windows.h>
#include <winspool.h>

#include <atomic>
#include <cstring>

#include "render/gdi_pages.h"
#include "os/windows/text_windows.h"
#include "os/windows/write_all_windows.h"

namespace vellumix {

namespace {

// The job a Ctrl-C or a closed console window is to delete. A console
// handler runs on a thread of its own and reaches only static storage.
std::atomic<HANDLE> interrupted_printer{nullptr};
std::atomic<DWORD> interrupted_job{0};

BOOL WINAPI delete_job_and_end(DWORD) {
  HANDLE printer = interrupted_printer.load();
  DWORD job = interrupted_job.load();
  if (printer && job) {
    SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE);
    static const char note[] = "\r\nvellumix: interrupted: the job was deleted\r\n";
    write_all(GetStdHandle(STD_ERROR_HANDLE), note, sizeof note - 1);
  }
  return FALSE;  // then the console as the pause left it, and the end
}

// While a job is open, an interrupt deletes it first.
class InterruptGuard {
 public:
  explicit InterruptGuard(HANDLE printer) {
    interrupted_printer = printer;
    SetConsoleCtrlHandler(delete_job_and_end, TRUE);
  }
  ~InterruptGuard() {
    SetConsoleCtrlHandler(delete_job_and_end, FALSE);
    interrupted_job = 0;
    interrupted_printer = nullptr;
  }
  void job_started(DWORD job) { interrupted_job = job; }
  void job_ended() { interrupted_job = 0; }
};

// The one line on a console's standard error that shows where the job is.
class ProgressLine {
 public:
  ProgressLine() {
    DWORD mode = 0;
    shown_ = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
  }
  ~ProgressLine() { end(); }
  void show(const std::string& text) {
    if (!shown_) return;
    std::string line = "\rvellumix: " + text;
    if (line.size() < last_) line += std::string(last_ - line.size(), ' ');
    last_ = line.size();
    write(line);
  }
  void end() {
    if (last_ == 0) return;
    write("\r\n");
    last_ = 0;
  }

 private:
  void write(const std::string& text) {
    write_all(GetStdHandle(STD_ERROR_HANDLE), text.data(), text.size());
  }
  bool shown_ = false;
  std::size_t last_ = 0;
};

// An open printer and what is known of it.
struct Spooler {
  std::string name;      // as the user gave it
  std::wstring printer;  // the Windows name
  HANDLE handle = nullptr;
  ~Spooler() {
    if (handle) ClosePrinter(handle);
  }
  PrinterError failure(const char* what) const {
    return PrinterError{std::string("cannot ") + what + " printer \"" + name +
                        "\": " + system_message(GetLastError())};
  }
  std::string job(DWORD id) const {
    return "job " + std::to_string(id) + " on printer \"" + name + "\"";
  }
};

// Looks at the job until the spooler has passed it on or printed it; a
// job that is deleted or in error throws. A job the spooler no longer
// knows has been passed on: that is how a printed job ends.
void follow(const Spooler& spooler, DWORD job) {
  ProgressLine progress;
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
      SetJobW(spooler.handle, job, 0, nullptr, JOB_CONTROL_DELETE);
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

// The raw listing as the spooler's RAW datatype: the bytes reach the
// printer as they are.
class RawJob : public Printer {
 public:
  RawJob(std::shared_ptr<Spooler> spooler, const JobRequest& request)
      : spooler_(std::move(spooler)), request_(request), guard_(spooler_->handle) {}
  ~RawJob() override {
    if (job_ && !ended_) AbortPrinter(spooler_->handle);
  }

  void write(const char* data, std::size_t size) override {
    if (size == 0) return;
    if (!job_) begin();
    while (size > 0) {
      DWORD chunk = DWORD(size > (1u << 30) ? (1u << 30) : size);
      DWORD written = 0;
      if (!WritePrinter(spooler_->handle, const_cast<char*>(data), chunk, &written) ||
          written == 0) {
        throw spooler_->failure("write to");
      }
      data += written;
      size -= written;
    }
  }
  void flush() override {}

  void close() override {
    if (!job_) return;
    if (!EndPagePrinter(spooler_->handle) || !EndDocPrinter(spooler_->handle)) {
      throw spooler_->failure("write to");
    }
    ended_ = true;
    if (request_.wait) follow(*spooler_, job_);
    guard_.job_ended();
  }

 private:
  void begin() {
    std::wstring title = wide(request_.title);
    wchar_t datatype[] = L"RAW";
    DOC_INFO_1W info{&title[0], nullptr, datatype};
    job_ = StartDocPrinterW(spooler_->handle, 1, reinterpret_cast<BYTE*>(&info));
    if (!job_) throw spooler_->failure("write to");
    guard_.job_started(job_);
    if (!StartPagePrinter(spooler_->handle)) throw spooler_->failure("write to");
  }

  std::shared_ptr<Spooler> spooler_;
  JobRequest request_;
  InterruptGuard guard_;
  DWORD job_ = 0;
  bool ended_ = false;
};

// Drawn pages: the printer's driver draws them, so the job takes no
// bytes; the pages go to its surface.
class DrawnJob : public Printer {
 public:
  DrawnJob(std::shared_ptr<Spooler> spooler, const JobRequest& request,
           std::vector<unsigned char> devmode)
      : spooler_(std::move(spooler)), request_(request), guard_(spooler_->handle) {
    GdiJob job;
    job.printer = spooler_->printer;
    job.shown_name = spooler_->name;
    job.document = wide(request.title);
    job.family = request.font;
    job.devmode = std::move(devmode);
    job.started = [this](int id) {
      job_ = DWORD(id);
      guard_.job_started(job_);
    };
    surface_ = open_gdi_pages(std::move(job));
  }

  void write(const char*, std::size_t size) override {
    if (size > 0) throw PrinterError{"cannot write to printer \"" + spooler_->name +
                                     "\": it takes drawn pages, not bytes"};
  }
  void flush() override {}
  Surface* surface() override { return surface_.get(); }

  void close() override {
    if (!job_) return;
    if (request_.wait) follow(*spooler_, job_);
    guard_.job_ended();
  }

 private:
  std::shared_ptr<Spooler> spooler_;
  JobRequest request_;
  InterruptGuard guard_;
  std::unique_ptr<Surface> surface_;
  DWORD job_ = 0;
};

// Windows's numbers for the papers; ISO B5 has none, so it goes by its
// size in tenths of a millimetre.
struct PaperCode {
  const char* paper;
  short code;
  short width = 0, length = 0;
};
constexpr PaperCode paper_codes[] = {
    {"letter", DMPAPER_LETTER},   {"legal", DMPAPER_LEGAL},        {"a3", DMPAPER_A3},
    {"a4", DMPAPER_A4},           {"a5", DMPAPER_A5},              {"b5", 0, 1760, 2500},
    {"tabloid", DMPAPER_TABLOID}, {"executive", DMPAPER_EXECUTIVE},
};

// The job options that have a DEVMODE field.
struct OptionRule {
  const char* name;
  const char* values;  // for messages
};
constexpr OptionRule option_rules[] = {
    {"copies", "1-9999"},
    {"sides", "one-sided, two-sided-long-edge, two-sided-short-edge"},
};

short duplex_of(const std::string& sides) {
  if (sides == "one-sided") return DMDUP_SIMPLEX;
  if (sides == "two-sided-long-edge") return DMDUP_VERTICAL;
  if (sides == "two-sided-short-edge") return DMDUP_HORIZONTAL;
  return 0;
}

int copies_of(const std::string& text) {
  if (text.empty() || text.size() > 4) return 0;
  int copies = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    copies = copies * 10 + (c - '0');
  }
  return copies;
}

class SpoolerDestination : public PrintDestination {
 public:
  explicit SpoolerDestination(std::shared_ptr<Spooler> spooler) : spooler_(std::move(spooler)) {
    devmode_ = settings(nullptr);
  }

  // pdf and ps both stand for pages drawn by the printer's driver, which
  // makes of them whatever its printer takes.
  std::vector<Format> formats() const override { return {Format::pdf, Format::ps, Format::raw}; }

  std::string default_paper() const override {
    const DEVMODEW* mode = devmode();
    if (!mode || !(mode->dmFields & DM_PAPERSIZE)) return "";
    for (const PaperCode& paper : paper_codes) {
      if (paper.code != 0 && mode->dmPaperSize == paper.code) return paper.paper;
    }
    return "";
  }

  bool draws_pages() const override { return true; }
  std::string default_font() const override { return default_gdi_font(); }
  void check_font(const std::string& family) override {
    std::string error;
    if (!check_gdi_font(family, error)) throw RunRefusal{status_missed, error};
  }

  std::string check_option(const std::string& name, const std::string& value) override {
    std::string names;
    for (const OptionRule& rule : option_rules) {
      names += std::string(names.empty() ? "" : ", ") + rule.name;
      if (name != rule.name) continue;
      bool good = name == "copies" ? copies_of(value) > 0 : duplex_of(value) != 0;
      if (good) return "";
      return "does not support " + name + "=" + value + " (supported: " + rule.values + ")";
    }
    return "does not support the option \"" + name + "\" (a Windows printer takes " + names + ")";
  }

  std::unique_ptr<Printer> start_job(const JobRequest& request) override {
    if (request.format == Format::raw) {
      if (!request.options.empty()) {
        throw PrinterError{"cannot print on printer \"" + spooler_->name +
                           "\": job options need drawn pages there; raw bytes go as they are"};
      }
      return std::make_unique<RawJob>(spooler_, request);
    }
    std::vector<unsigned char> mode = devmode_;
    if (auto* fields = reinterpret_cast<DEVMODEW*>(mode.data()); fields) {
      apply(request, *fields);
      mode = settings(fields);
    }
    return std::make_unique<DrawnJob>(spooler_, request, std::move(mode));
  }

 private:
  const DEVMODEW* devmode() const {
    return devmode_.size() >= sizeof(DEVMODEW) ? reinterpret_cast<const DEVMODEW*>(devmode_.data())
                                               : nullptr;
  }

  static void apply(const JobRequest& request, DEVMODEW& mode) {
    for (const PaperCode& paper : paper_codes) {
      if (request.paper != paper.paper) continue;
      mode.dmPaperSize = paper.code;
      mode.dmFields |= DM_PAPERSIZE;
      if (paper.code == 0) {
        mode.dmPaperWidth = paper.width;
        mode.dmPaperLength = paper.length;
        mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
      }
    }
    for (const auto& [name, value] : request.options) {
      if (name == "copies") {
        mode.dmCopies = short(copies_of(value));
        mode.dmFields |= DM_COPIES;
      } else if (name == "sides") {
        mode.dmDuplex = duplex_of(value);
        mode.dmFields |= DM_DUPLEX;
      }
    }
  }

  // The printer's settings, with `changes` merged in by its driver; empty
  // when the driver gives none.
  std::vector<unsigned char> settings(DEVMODEW* changes) const {
    HANDLE handle = spooler_->handle;
    LPWSTR name = const_cast<LPWSTR>(spooler_->printer.c_str());
    LONG size = DocumentPropertiesW(nullptr, handle, name, nullptr, nullptr, 0);
    if (size < LONG(sizeof(DEVMODEW))) return {};
    std::vector<unsigned char> out(static_cast<std::size_t>(size));
    DWORD mode = DM_OUT_BUFFER | (changes ? DM_IN_BUFFER : 0);
    if (DocumentPropertiesW(nullptr, handle, name, reinterpret_cast<DEVMODEW*>(out.data()), changes,
                            mode) != IDOK) {
      return changes ? std::vector<unsigned char>(reinterpret_cast<unsigned char*>(changes),
                                                  reinterpret_cast<unsigned char*>(changes) +
                                                      changes->dmSize + changes->dmDriverExtra)
                     : std::vector<unsigned char>{};
    }
    return out;
  }

  std::shared_ptr<Spooler> spooler_;
  std::vector<unsigned char> devmode_;
};

PrinterError cannot_open(const std::string& name, const std::string& reason) {
  return PrinterError{"cannot open printer \"" + name + "\": " + reason};
}

std::wstring windows_name(const std::string& name) {
  std::string rest = name.substr(std::strlen("printer:"));
  if (!rest.empty()) return wide(rest);
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) throw cannot_open(name, "no default printer is set");
  std::wstring found(size, L'\0');
  if (!GetDefaultPrinterW(&found[0], &size)) {
    throw cannot_open(name, system_message(GetLastError()));
  }
  found.resize(wcslen(found.c_str()));
  return found;
}

}  // namespace

std::unique_ptr<PrintDestination> find_destination(const std::string& name) {
  if (is_printer_address(name)) {
    throw RunRefusal{status_missed,
                     "vellumix: printer \"" + name +
                         "\": ipp:// printers are not reached from the Windows build; add the "
                         "printer to Windows and print to printer:NAME"};
  }
  auto spooler = std::make_shared<Spooler>();
  spooler->name = name;
  spooler->printer = windows_name(name);
  if (!OpenPrinterW(&spooler->printer[0], &spooler->handle, nullptr)) {
    spooler->handle = nullptr;
    throw spooler->failure("open");
  }
  return std::make_unique<SpoolerDestination>(std::move(spooler));
}

}  // namespace vellumix
