// Windows printers through the print spooler: "printer:NAME" and
// "printer:" (the default printer). Raw listings go in as the spooler's
// RAW datatype; drawn pages are drawn by the printer's driver.

#include "printers/winspool/spooler_destination.h"

#include "printers/system_destinations.h"
#include "printers/winspool/drawn_job.h"
#include "printers/winspool/job_settings.h"
#include "printers/winspool/raw_job.h"
#include "render/gdi_pages.h"
#include "ports/errors.h"

namespace vellumix {

SpoolerDestination::SpoolerDestination(std::shared_ptr<Spooler> spooler)
    : spooler_(std::move(spooler)) {
  devmode_ = printer_settings(*spooler_, nullptr);
}

std::string SpoolerDestination::default_paper() const {
  return paper_of_settings(settings_mode(devmode_));
}

std::string SpoolerDestination::default_font() const { return default_gdi_font(); }

void SpoolerDestination::check_font(const std::string& family) { check_gdi_font(family); }

std::string SpoolerDestination::check_option(const std::string& name, const std::string& value) {
  return check_setting(name, value);
}

std::unique_ptr<Printer> SpoolerDestination::start_job(const JobRequest& request) {
  if (request.format == Format::raw) {
    if (!request.options.empty()) {
      throw PrinterError{"cannot print on printer \"" + spooler_->name +
                         "\": job options need drawn pages there; raw bytes go as they are"};
    }
    return start_raw_job(spooler_, request);
  }
  std::vector<unsigned char> mode = devmode_;
  if (auto* fields = reinterpret_cast<DEVMODEW*>(mode.data()); fields) {
    apply_request(request, *fields);
    mode = printer_settings(*spooler_, fields);
  }
  return start_drawn_job(spooler_, request, std::move(mode));
}

std::unique_ptr<PrintDestination> find_destination(const std::string& name) {
  if (is_printer_address(name)) {
    throw RunRefusal{status_wrong_option,
                     "printer \"" + name +
                         "\": ipp:// printers are not reached from the Windows build; add the "
                         "printer to Windows and print to printer:NAME"};
  }
  return std::make_unique<SpoolerDestination>(open_spooler(name));
}

}  // namespace vellumix
