#include "run/plan.h"

#include <algorithm>
#include <vector>

#include "pages/grid.h"
#include "text/ascii_case.h"
#include "ports/errors.h"
#include "text/title_limit.h"

namespace vellumix {

namespace {

// --format, or else what the printer's name says: a .pdf, .ps, .pwg or
// .urf file gets that document, everything else the raw listing.
Format format_for(const RunOptions& options, const std::string& printer_name) {
  if (options.format) return *options.format;
  if (ends_with_ignoring_case(printer_name, ".pdf")) return Format::pdf;
  if (ends_with_ignoring_case(printer_name, ".ps")) return Format::ps;
  if (ends_with_ignoring_case(printer_name, ".pwg")) return Format::pwg;
  if (ends_with_ignoring_case(printer_name, ".urf")) return Format::urf;
  return Format::raw;
}

// The paper of drawn pages: --paper, else the printer's own default, else
// the one the user's system is set up for. A paper the system is set up
// for but that is not known does not stop the run: it is said once, and a4
// is drawn.
Paper plan_paper(const RunOptions& options, Host& host, PrintDestination* destination,
                 std::vector<std::string>& notes) {
  const std::string printer_paper = destination ? destination->default_paper() : "";
  const bool from_system = !options.paper && printer_paper.empty();
  const DefaultPaper chosen = options.paper          ? DefaultPaper{*options.paper, "--paper"}
                              : !printer_paper.empty() ? DefaultPaper{printer_paper,
                                                                      "the printer's default media"}
                                                       : host.default_paper();
  if (std::optional<Paper> paper = paper_named(chosen.name)) return *paper;
  const std::string unknown =
      "unknown paper \"" + chosen.name + "\" (from " + chosen.source + ")";
  if (!from_system) throw RunRefusal{status_wrong_option, unknown + "; known: " + paper_names()};
  notes.push_back("vellumix: " + unknown + ", drawing on a4; known: " + paper_names());
  return *paper_named("a4");
}

// What a drawn format needs, once the format is known: the paper, and the
// font, which a printer that draws its own pages checks itself.
void plan_drawing(const RunOptions& options, World& world, PrintDestination* destination,
                  RunPlan& plan) {
  if (plan.format == Format::raw) return;
  plan.settings.guess_encoding = !options.encoding_chosen;
  plan.settings.authored_tabs = true;
  if (plan.settings.pause_per_page) {
    plan.notes.push_back(std::string("vellumix: -p does not pause with --format=") +
                         format_name(plan.format) + ": the pages go into one document");
    plan.settings.pause_per_page = false;
  }
  plan.paper = plan_paper(options, world.host, destination, plan.notes);
  if (destination && destination->draws_pages()) {
    plan.font = options.font ? *options.font : destination->default_font();
    destination->check_font(plan.font);
    return;
  }
  plan.font = options.font ? *options.font : std::string(default_font);
  world.drawing.check_font(plan.font, plan.format);
}

std::string format_list(const std::vector<Format>& formats) {
  std::string list;
  for (Format format : formats) list += std::string(list.empty() ? "" : ", ") + format_name(format);
  return list;
}

}  // namespace

RunPlan plan_run(const Command& command, World& world) {
  const RunOptions& options = command.options;
  RunPlan plan;
  plan.printer_name = options.printer ? *options.printer : world.printers.default_name();
  plan.settings = command.settings;
  // A printer of the printing system says itself what it takes.
  if (is_destination_name(plan.printer_name)) return plan;
  plan.format = format_for(options, plan.printer_name);
  plan_drawing(options, world, nullptr, plan);
  if (options.look.colour) plan.raster.pixels = PixelType::srgb8;
  if (!options.job_options.empty()) {
    plan.notes.push_back("vellumix: --option is left out: printer \"" + plan.printer_name +
                         "\" takes no job options (printer: and ipp:// printers do)");
  }
  return plan;
}

// Drawn pages on the paper --option=media names: it is the paper drawn,
// unless --paper names another, or it is none of the papers pages are
// drawn on.
RunOptions with_media_paper(const RunOptions& options) {
  RunOptions drawn = options;
  for (const auto& [name, value] : options.job_options) {
    if (name != "media") continue;
    const std::optional<Paper> media = paper_of_ipp_media(value);
    if (!media) {
      throw RunRefusal{status_wrong_option, "--option=media=" + value +
                                                " is none of the papers pages are drawn on: "
                                                "give the paper with --paper (" +
                                                paper_names() + ")"};
    }
    const std::optional<Paper> asked = options.paper ? paper_named(*options.paper) : std::nullopt;
    if (asked && asked->name != media->name) {
      throw RunRefusal{status_wrong_option, "--option=media=" + value + " and --paper=" +
                                                *options.paper +
                                                " disagree: give the paper with --paper alone"};
    }
    drawn.paper = std::string(media->name);
  }
  return drawn;
}

RunPlan plan_job(RunPlan plan, const RunOptions& given, PrintDestination& destination,
                 World& world) {
  const std::string quoted = "printer \"" + plan.printer_name + "\" ";
  const std::vector<Format> formats = destination.formats();
  plan.format = given.format ? *given.format : formats.front();
  const RunOptions options = plan.format == Format::raw ? given : with_media_paper(given);
  if (std::find(formats.begin(), formats.end(), plan.format) == formats.end()) {
    throw RunRefusal{status_printer_failed, quoted + "does not take --format=" +
                                                format_name(plan.format) + " (it takes " +
                                                format_list(formats) + ")"};
  }
  for (const auto& [name, value] : options.job_options) {
    std::string reason = destination.check_option(name, value);
    if (!reason.empty()) throw RunRefusal{status_printer_failed, quoted + reason};
  }
  plan_drawing(options, world, &destination, plan);
  if (plan.format != Format::raw) {
    const std::string note = destination.margin_note(grid_margin * 25.4 / 72);
    if (!note.empty()) plan.notes.push_back("vellumix: " + note);
  }
  if (plan.format == Format::pwg || plan.format == Format::urf) {
    plan.raster = destination.raster_settings(plan.format, options.look.colour, options.job_options);
  }
  if (!plan.paper) return plan;
  std::string reason = destination.check_paper(std::string(plan.paper->name));
  if (!reason.empty()) throw RunRefusal{status_printer_failed, quoted + reason};
  return plan;
}

JobRequest job_request(const RunPlan& plan, const Command& command) {
  JobRequest request;
  request.format = plan.format;
  for (const Argument& file : command.files) {
    request.title += (request.title.empty() ? "" : ", ") + file.text;
    if (request.title.size() > longest_title) {
      request.title = request.title.substr(0, longest_title) + "...";
      break;
    }
  }
  if (request.title.empty()) request.title = "vellumix";
  if (plan.paper) request.paper = std::string(plan.paper->name);
  request.font = plan.font;
  request.options = command.options.job_options;
  request.wait = command.options.wait;
  return request;
}

}  // namespace vellumix
