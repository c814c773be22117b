#include "printers/winspool/drawn_job.h"

#include "os/windows/text.h"
#include "printers/interrupt_guard.h"
#include "printers/winspool/follow_job.h"
#include "render/gdi_pages.h"

namespace vellumix {

namespace {

class DrawnJob : public Printer {
 public:
  DrawnJob(std::shared_ptr<Spooler> spooler, const JobRequest& request,
           std::vector<unsigned char> devmode)
      : spooler_(std::move(spooler)), request_(request) {
    GdiJob job;
    job.printer = spooler_->printer;
    job.shown_name = spooler_->name;
    job.document = wide(request.title);
    job.family = request.font;
    job.devmode = std::move(devmode);
    job.started = [this](int id) {
      job_ = DWORD(id);
      guard_.job_started([spooler = spooler_.get(), job = job_] { spooler->delete_job(job); },
                        "the job was deleted");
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
    if (request_.wait) follow_job(*spooler_, job_);
    guard_.job_ended();
  }

 private:
  std::shared_ptr<Spooler> spooler_;
  JobRequest request_;
  InterruptGuard guard_;
  std::unique_ptr<Surface> surface_;
  DWORD job_ = 0;
};

}  // namespace

std::unique_ptr<Printer> start_drawn_job(std::shared_ptr<Spooler> spooler,
                                         const JobRequest& request,
                                         std::vector<unsigned char> devmode) {
  return std::make_unique<DrawnJob>(std::move(spooler), request, std::move(devmode));
}

}  // namespace vellumix
