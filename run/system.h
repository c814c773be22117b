#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "listing/cell_widths.h"
#include "listing/io.h"
#include "pages/surface.h"
#include "run/destination.h"
#include "run/long_options.h"

namespace vellumix {

// A reading of the local clock.
struct LocalTime {
  int year = 0;    // e.g. 2026
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;
};

// The paper the user's system is set up for, and where that came from
// ("PAPERSIZE", "LC_PAPER", ...), for messages.
struct DefaultPaper {
  std::string name;
  std::string source;
};

// Everything the run driver needs from the operating system.
class System {
 public:
  virtual ~System() = default;
  // The printer the environment names (or the system's default).
  virtual std::string printer_name() = 0;
  // Opens the printer called name for writing ("-": standard output);
  // throws PrinterError, whose detail names it and gives the system's
  // reason, when it cannot.
  virtual std::unique_ptr<Printer> open_printer(const std::string& name) = 0;
  // Looks up a printer of the printing system (see is_destination_name);
  // throws PrinterError, naming it and giving the reason, when it is not
  // there, cannot be reached, or takes no jobs now. nullptr with `error`
  // set (one line) where this system has no printing system for it.
  virtual std::unique_ptr<PrintDestination> find_destination(const std::string& name,
                                                             std::string& error) = 0;
  // The --help line on the printer forms this system offers.
  virtual std::string_view printer_help() const = 0;
  virtual LocalTime local_time() = 0;
  virtual Console& console() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual FileOpener& files() = 0;
  virtual DefaultPaper default_paper() = 0;
  // True when pages can be drawn in the monospaced font family; otherwise
  // error says why in one line (no such font, or no drawing on this system).
  virtual bool check_font(const std::string& family, std::string& error) = 0;
  // A surface that draws a PDF or PostScript document onto out, writing
  // nothing until its first sheet.
  virtual std::unique_ptr<Surface> open_document(Format format, const std::string& family,
                                                 ByteSink& out) = 0;
  // How many cells each character takes on a page.
  virtual const CellWidths& cell_widths() = 0;
  // The program's standard input as a byte source.
  virtual std::unique_ptr<ByteSource> standard_input() = 0;
  // The characters that start an option on this system ("-" on POSIX).
  virtual std::string_view switch_chars() const = 0;
};

}  // namespace vellumix
