#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ports/errors.h"
#include "ports/format.h"
#include "ports/io.h"
#include "ports/raster.h"
#include "ports/surface.h"
#include "text/ascii_case.h"

namespace vellumix {

// The printer stream of a run. close() sends what is left and throws
// PrinterError when the bytes did not all reach the device.
class Printer : public ByteSink {
 public:
  virtual void close() = 0;
  // A printer that draws pages itself (a Windows printer's device context)
  // gives the surface to draw them on, instead of taking the bytes of a
  // PDF or PostScript document; nullptr for the others.
  virtual Surface* surface() { return nullptr; }
  // A terminal, which a person reads as it is written: a raw listing goes
  // to it a file at a time, not only a buffer at a time.
  virtual bool is_terminal() const { return false; }
};

// True for the names of printers of the system's printing system:
// "printer:NAME", "printer:" (the default one), "ipp://..." and
// "ipps://..." (a printer by its address, with no queue).
// True for the last two: a printer by its address.
inline bool is_printer_address(std::string_view name) {
  return starts_with_ignoring_case(name, "ipp://") || starts_with_ignoring_case(name, "ipps://");
}
inline bool is_destination_name(std::string_view name) {
  return starts_with_ignoring_case(name, "printer:") || is_printer_address(name);
}

// What a run's job on such a printer is to be.
struct JobRequest {
  Format format = Format::raw;
  std::string title;  // the job's name in the queue
  std::string paper;  // drawn pages: the paper's name (a4, letter, ...)
  std::string font;   // drawn pages: the monospaced font family
  std::vector<std::pair<std::string, std::string>> options;  // checked already
  bool wait = true;  // follow the job until it has ended
};

// A printer of the printing system, looked up before anything is sent.
class PrintDestination {
 public:
  virtual ~PrintDestination() = default;
  // The formats it takes, never none: the one to use when none is asked
  // for first.
  virtual std::vector<Format> formats() const = 0;
  // Its default paper as a paper name of ours; "" when it has none of them.
  virtual std::string default_paper() const = 0;
  // Whether it draws pages itself (see Printer::surface); then its own
  // default font and its own check of a font family replace the
  // document's. check_font throws RunRefusal (status 2) for a family it
  // cannot draw in.
  virtual bool draws_pages() const { return false; }
  virtual std::string default_font() const { return ""; }
  virtual void check_font(const std::string&) {}
  // "" when it takes the job option NAME=VALUE, else a line (no
  // "vellumix: ", no line end) that says what it takes instead.
  virtual std::string check_option(const std::string& name, const std::string& value) = 0;
  // "" when it takes drawn pages on `paper` (a paper name of ours), else
  // a line as check_option gives.
  virtual std::string check_paper(const std::string&) { return ""; }
  // A line (no "vellumix: ", no line end) when it cannot print as near an
  // edge of the paper as drawn pages may ink, `drawn_mm` from it; "" when
  // it can, or does not say.
  virtual std::string margin_note(double /*drawn_mm*/) { return ""; }
  // How raster pages (pwg, urf) are made for it: the resolution and pixels
  // it lists for `format`, in colour only where `colour` asks and it has
  // colour, and the back sides as it wants them turned for the sides the
  // job `options` (checked already) ask for.
  virtual RasterSettings raster_settings(
      Format, bool /*colour*/, const std::vector<std::pair<std::string, std::string>>& /*options*/) {
    return {};
  }
  // The job's printer stream. The job is created at the first byte (a run
  // that writes nothing makes none) and the document streams as it is
  // written. close() ends the document and, when the request says so,
  // follows the job to its end; a job that did not complete throws
  // PrinterError naming the job and the printer's reason. A signal that
  // ends the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, ...) while the stream
  // is open cancels the job before the program ends by it.
  virtual std::unique_ptr<Printer> start_job(const JobRequest& request) = 0;
};

// The printers a run can print to.
class Printers {
 public:
  virtual ~Printers() = default;
  // The printer the environment names, else the system's default.
  virtual std::string default_name() = 0;
  // The --help lines on the printer forms this system offers.
  virtual std::string_view help() const = 0;
  // Opens a file, a device, a command or "-" (standard output) for
  // writing what the run makes of the listing (`format`); throws
  // PrinterError, whose line names it and gives the system's reason,
  // when it cannot. A raw listing goes into a regular file in place; a PDF
  // or PostScript document takes the file's place only once close() has
  // it whole, so an interrupted or failed run, or one that writes nothing,
  // leaves the earlier file as it was.
  virtual std::unique_ptr<Printer> open(const std::string& name, Format format) = 0;
  // Looks up a printer of the printing system (see is_destination_name).
  // Throws PrinterError, naming it and giving the reason, when it is not
  // there, cannot be reached, or takes no jobs now; RunRefusal when this
  // system cannot print to such a printer, or it takes none of the formats.
  virtual std::unique_ptr<PrintDestination> find_destination(const std::string& name) = 0;
};

}  // namespace vellumix
