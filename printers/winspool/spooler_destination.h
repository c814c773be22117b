#pragma once

// A Windows printer ("printer:NAME", "printer:") as the run's
// PrintDestination; find_destination (see system_destinations.h) opens it
// in the spooler and makes it.

#include <memory>
#include <string>
#include <vector>

#include "printers/winspool/spooler.h"
#include "ports/printers.h"

namespace vellumix {

// It takes every format: pdf and ps both stand for pages drawn by the
// printer's driver, which makes of them whatever its printer takes, and
// the raw listing goes in as it is (see raw_job.h). It draws the pages
// itself (see drawn_job.h), in an installed monospaced font. Its default
// paper and a drawn job's paper and options are the driver's settings
// (see job_settings.h); a raw job takes no options.
class SpoolerDestination : public PrintDestination {
 public:
  explicit SpoolerDestination(std::shared_ptr<Spooler> spooler);

  std::vector<Format> formats() const override { return {Format::pdf, Format::ps, Format::raw}; }
  std::string default_paper() const override;
  bool draws_pages() const override { return true; }
  std::string default_font() const override;
  void check_font(const std::string& family) override;
  std::string check_option(const std::string& name, const std::string& value) override;
  std::unique_ptr<Printer> start_job(const JobRequest& request) override;

 private:
  std::shared_ptr<Spooler> spooler_;
  std::vector<unsigned char> devmode_;  // the driver's settings, empty when it gives none
};

}  // namespace vellumix
