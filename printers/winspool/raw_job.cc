#include "printers/winspool/raw_job.h"

#include <winspool.h>

#include <string>

#include "os/windows/text.h"
#include "printers/interrupt_guard.h"
#include "printers/winspool/follow_job.h"

namespace vellumix {

namespace {

class RawJob : public Printer {
 public:
  RawJob(std::shared_ptr<Spooler> spooler, const JobRequest& request)
      : spooler_(std::move(spooler)), request_(request) {}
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
    if (request_.wait) follow_job(*spooler_, job_);
    guard_.job_ended();
  }

 private:
  void begin() {
    std::wstring title = wide(request_.title);
    wchar_t datatype[] = L"RAW";
    DOC_INFO_1W info{&title[0], nullptr, datatype};
    job_ = StartDocPrinterW(spooler_->handle, 1, reinterpret_cast<BYTE*>(&info));
    if (!job_) throw spooler_->failure("write to");
    guard_.job_started([spooler = spooler_.get(), job = job_] { spooler->delete_job(job); },
                      "the job was deleted");
    if (!StartPagePrinter(spooler_->handle)) throw spooler_->failure("write to");
  }

  std::shared_ptr<Spooler> spooler_;
  JobRequest request_;
  InterruptGuard guard_;
  DWORD job_ = 0;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Printer> start_raw_job(std::shared_ptr<Spooler> spooler,
                                       const JobRequest& request) {
  return std::make_unique<RawJob>(std::move(spooler), request);
}

}  // namespace vellumix
