#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pages/paper.h"
#include "run/command.h"
#include "run/world.h"

namespace vellumix {

// Everything a run decides before it writes a byte: the printer, what the
// listing becomes, and for drawn pages a known paper and an installed
// monospaced font.
struct RunPlan {
  std::string printer_name;
  Format format = Format::raw;
  std::optional<Paper> paper;  // drawn pages only
  std::string font;            // drawn pages only
  RasterSettings raster;       // raster pages only: the printer's, else the defaults
  // The command's settings, as the format lets them stand: drawn pages
  // guess each file's encoding unless told, and never pause.
  Settings settings;
  // Lines (no line end) the run shows once its printer is open: what it
  // left out or chose in place of what was asked.
  std::vector<std::string> notes;
};

// The plan from the options: the printer (--printer, else the one the
// environment names), the command's settings, and unless the printer is one of
// the printing system's (is_destination_name), whose plan_job decides the
// rest, the format (--format, else .pdf, .ps, .pwg and .urf printers get
// that document, every other the raw listing) with its paper and font. Throws
// RunRefusal (status 2) for an unknown --paper or a font that cannot draw.
// A paper the system is set up for that is not known is a note, and a4 is
// drawn; so is -p with drawn pages (no pause: the pages go into one
// document) and --option with a printer that takes no job options.
RunPlan plan_run(const Command& command, World& world);

// The plan of a job on a printer of the printing system, from what it
// takes: the format (--format, else the first it takes), the job options,
// then the paper (--paper, else the one --option=media names, else the
// printer's own default, else the system's) and font as plan_run finds
// them, and the raster pages it takes; a printer that cannot print as near
// the edge as the pages may ink is a note. Throws RunRefusal: status 1 for a
// format, an option or a paper the printer does not take, status 2 as
// plan_run does, and for drawn pages whose --option=media is none of the
// papers or another than --paper's.
RunPlan plan_job(RunPlan plan, const RunOptions& options, PrintDestination& destination,
                 World& world);

// What the planned job asks of its printer; its title in the queue is the
// files named on the command line, cut after longest_title bytes.
JobRequest job_request(const RunPlan& plan, const Command& command);

}  // namespace vellumix
