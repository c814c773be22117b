#pragma once

// A CUPS destination ("printer:NAME", "printer:") or an IPP printer by its
// address, as the run's PrintDestination; find_destination (see
// system_destinations.h) looks it up and makes it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "printers/cups/cups_link.h"
#include "printers/cups/job_outcome.h"
#include "printers/cups/format_choice.h"
#include "printers/cups/raster_choice.h"
#include "ports/printers.h"

namespace vellumix {

// The printer's formats are those choose_formats gives for what it said
// of itself (`printer`: its answer to a look at its attributes), its
// raster pages those choose_raster gives (the sides the run asks for, else
// those saved for the destination); its default paper is its
// media-default, else the first of its media-ready that is one of ours. Options and papers are checked
// against what it says it supports, and a job gets, besides the run's
// options: on drawn pages (to any printer but a raw queue) the paper as
// its media and no scaling where the printer can leave it out, then the
// options saved for the destination or its instance (lpoptions) that the
// run does not set itself, as lp sends them.
class CupsDestination : public PrintDestination {
 public:
  // device: for a raw queue whose device is an IPP printer, that printer's
  // answer, whose formats, paper and raster pages then count; else null.
  CupsDestination(std::string name, std::shared_ptr<Link> link, Ipp printer, Ipp device);

  std::vector<Format> formats() const override { return choice_.formats; }
  std::string default_paper() const override;
  std::string check_option(const std::string& name, const std::string& value) override;
  std::string check_paper(const std::string& paper) override;
  std::string margin_note(double drawn_mm) override;
  RasterSettings raster_settings(
      Format format, bool colour,
      const std::vector<std::pair<std::string, std::string>>& options) override;
  std::unique_ptr<Printer> start_job(const JobRequest& request) override;

  // The document formats the printer names itself, for a message when it
  // takes none of ours.
  std::string listed_formats() const;
  // Whether it is a CUPS queue, and the device it sends to ("" for none).
  bool cups_queue() const;
  std::string device_uri() const;

 private:
  using Options = std::vector<std::pair<std::string, std::string>>;
  void add_page_options(const std::string& paper, Options& options);
  void add_saved_options(Options& options);
  ipp_t* drawing_printer() const;
  std::string option_value(const std::string& name, const std::string& value);

  std::string name_;
  std::shared_ptr<Link> link_;
  Ipp printer_;
  Ipp device_;
  FormatChoice choice_;
  JobPath path_;
};

}  // namespace vellumix
