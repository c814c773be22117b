#include "run/driver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "listing/print_file.h"
#include "listing/ascii_case.h"
#include "pages/drawn_pages.h"
#include "pages/paper.h"
#include "listing/raw_pages.h"
#include "run/destination.h"
#include "run/long_options.h"
#include "run/name_list.h"
#include "run/options.h"
#include "run/stamps.h"

namespace vellumix {

namespace {

constexpr const char* banner =
    "VELLUMIX (v 2.01): Formatted ASCII Source Code Printout Utility.\n"
    "Copyright (C) 2026 The vellumix authors. Free software, no warranty.\n\n";

constexpr const char* usage =
    "usage: VELLUMIX [-n] [-p] [-wXXX] files(s)...\n"
    "      -n   turns line numbering off [Default: On].\n"
    "      -p   pauses for paper [Default: No pause].\n"
    "      -w   sets width of paper to XXX columns [Default: 80].\n\n";

// --help: the usage text and what else a user needs to run the program.
constexpr const char* help_options =
    "Long options:\n"
    "  --printer=DEST       print to DEST for this run (see Printer below)\n"
    "  --files0-from=FILE   also print the files named in FILE, separated by NUL\n"
    "                       bytes (\"-\": standard input), after those on the line\n"
    "  --tabs=N             tab spacing N (1..32) for every file [Default: by the\n"
    "                       extension: 4 for .c .h .pas .prg, 6 for .asm, else 8]\n"
    "  --quiet              no banner and no \"Now printing\" lines\n"
    "  --format=FORMAT      raw (the printer bytes), pdf or ps (drawn pages)\n"
    "                       [Default: pdf for a printer ending in .pdf, ps for .ps,\n"
    "                       what a printer: or ipp:// printer takes, else raw]\n"
    "  --paper=NAME         paper of drawn pages: a4, letter, legal, a3, a5, b5,\n"
    "                       tabloid, executive [Default: the printer's own, else\n"
    "                       $PAPERSIZE, /etc/papersize, the locale, a4]\n"
    "  --font=FAMILY        monospaced font of drawn pages [Default: DejaVu Sans Mono]\n"
    "  --encoding=NAME      how bytes above 127 read: utf-8, cp437, latin-1, cp1252\n"
    "                       [Default: drawn pages: UTF-8 if valid, else CP437;\n"
    "                       raw: bytes as they are]\n"
    "  --option=NAME=VALUE  a job option for a printer: or ipp:// printer, as lp -o\n"
    "                       takes it (sides=two-sided-long-edge, copies=2); repeatable\n"
    "  --no-wait            end once such a printer has the whole job, without\n"
    "                       waiting for it to print\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "A \"--\" ends the options: every later argument is a file name.\n";
constexpr const char* help_statuses =
    "Exit status:\n"
    "  0    every file named was printed\n"
    "  1    the printer could not be opened or written, or refused the job, or the\n"
    "       job did not print; the run stopped\n"
    "  2    a file or the file list could not be opened or read (the others were\n"
    "       printed), or an option was wrong (nothing was printed)\n"
    "  255  out of memory\n";

constexpr const char* version_line = "vellumix 2.01\n";

constexpr int status_printed = 0;
constexpr int status_printer_failed = 1;
constexpr int status_missed = 2;

std::string upper_cased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

// The console as a run sees it: with --quiet the "Now printing" lines are
// left out; when the listing goes to standard output, they go to standard
// error, so standard output carries the listing alone.
class RunConsole : public Console {
 public:
  enum class Out { shown, to_err, dropped };
  RunConsole(Console& console, Out out) : console_(console), out_(out) {}
  void out(std::string_view text) override {
    if (out_ == Out::shown) console_.out(text);
    if (out_ == Out::to_err) console_.err(text);
  }
  void err(std::string_view text) override { console_.err(text); }

 private:
  Console& console_;
  Out out_;
};

// One run's files in order: those on the command line, then those of the
// name list; each printed with fresh stamps.
class FilePrinting {
 public:
  FilePrinting(System& system, const Settings& settings, ListingIo& io)
      : system_(system), settings_(settings), io_(io) {}

  void print(const std::string& name) {
    ++named_;
    // Date and time from one reading, so they cannot straddle midnight.
    Stamps stamps = make_stamps(system_.local_time());
    if (!print_file(name, upper_cased(name), settings_, stamps, io_)) status_ = status_missed;
  }
  void missed() { status_ = status_missed; }
  std::size_t named() const { return named_; }
  int status() const { return status_; }

 private:
  System& system_;
  const Settings& settings_;
  ListingIo& io_;
  std::size_t named_ = 0;
  int status_ = status_printed;
};

void print_list(NameList& names, const std::string& list_name, FilePrinting& printing,
                Console& console) {
  std::string name;
  while (names.next(name)) printing.print(name);
  if (names.read_failed()) {
    console.err("vellumix: cannot read the file list \"" + list_name + "\"\n");
    printing.missed();
  }
}

// Prints every file argument and every listed name onto pages; the status
// says whether all of them printed.
int print_files(const ArgumentList& args, const OptionScan& scan, NameList* names,
                const RunOptions& options, System& system, PageSink& pages, Console& console) {
  if (args.size() < 2) {
    console.err(usage);
    return status_printed;
  }
  ListingIo io{pages, console, system.keyboard(), system.files(), system.cell_widths()};
  FilePrinting printing(system, scan.settings, io);
  for (std::size_t position : scan.file_args) printing.print(args[position].text);
  if (names) print_list(*names, *options.files0_from, printing, console);
  if (printing.named() == 0 && printing.status() == status_printed) {
    console.err("Error: No file names provided...\n\n");
  }
  return printing.status();
}

void report_printer_failure(Console& console, const char* fatal, const PrinterError& error) {
  console.err(fatal);
  console.err("vellumix: " + error.detail + "\n\n");
}

// The name list of --files0-from, opened before anything is written.
std::unique_ptr<ByteSource> open_name_list(const RunOptions& options, System& system) {
  if (!options.files0_from) return nullptr;
  const std::string& name = *options.files0_from;
  return name == "-" ? system.standard_input() : system.files().open(name);
}

// --format, or else what the printer's name says: a .pdf or .ps file gets
// that document, everything else the raw listing.
Format format_for(const RunOptions& options, const std::string& printer_name) {
  if (options.format) return *options.format;
  if (ends_with_ignoring_case(printer_name, ".pdf")) return Format::pdf;
  if (ends_with_ignoring_case(printer_name, ".ps")) return Format::ps;
  return Format::raw;
}

// Everything a run decides before it writes a byte: a drawn format needs
// a known paper and an installed monospaced font.
struct RunPlan {
  std::string printer_name;
  Format format = Format::raw;
  std::optional<Paper> paper;
  std::string font;
  OptionScan scan;
};

constexpr const char* default_font = "DejaVu Sans Mono";

// The paper of drawn pages: --paper, else the printer's own default, else
// the one the user's system is set up for.
bool plan_drawing(const RunOptions& options, System& system, PrintDestination* destination,
                  RunPlan& plan, std::string& error) {
  const std::string printer_paper = destination ? destination->default_paper() : "";
  std::string paper_name;
  std::string paper_source = "--paper";
  if (options.paper) {
    paper_name = *options.paper;
  } else if (!printer_paper.empty()) {
    paper_name = printer_paper;
    paper_source = "the printer's default media";
  } else {
    DefaultPaper paper = system.default_paper();
    paper_name = paper.name;
    paper_source = paper.source;
  }
  plan.paper = paper_named(paper_name);
  if (!plan.paper) {
    error = "vellumix: unknown paper \"" + paper_name + "\" (from " + paper_source +
            "); known: " + paper_names();
    return false;
  }
  if (destination && destination->draws_pages()) {
    plan.font = options.font ? *options.font : destination->default_font();
    return destination->check_font(plan.font, error);
  }
  plan.font = options.font ? *options.font : default_font;
  return system.check_font(plan.font, error);
}

// What a drawn format needs, once the format is known.
bool finish_plan(const RunOptions& options, System& system, PrintDestination* destination,
                 RunPlan& plan, std::string& error) {
  if (plan.format == Format::raw) return true;
  plan.scan.settings.guess_encoding = !options.encoding;
  return plan_drawing(options, system, destination, plan, error);
}

std::optional<RunPlan> plan_run(const ArgumentList& args, const RunOptions& options,
                                System& system, std::string& error) {
  RunPlan plan;
  plan.printer_name = options.printer ? *options.printer : system.printer_name();
  plan.scan = scan_options(args, system.switch_chars());
  Settings& settings = plan.scan.settings;
  settings.tab_width = options.tab_width;
  if (options.encoding) settings.encoding = *options.encoding;
  // A printer of the printing system says itself what it takes.
  if (is_destination_name(plan.printer_name)) return plan;
  plan.format = format_for(options, plan.printer_name);
  if (!finish_plan(options, system, nullptr, plan, error)) return std::nullopt;
  return plan;
}

const char* format_name(Format format) {
  switch (format) {
    case Format::raw: return "raw";
    case Format::pdf: return "pdf";
    case Format::ps: return "ps";
  }
  return "";
}

std::string format_list(const std::vector<Format>& formats) {
  std::string list;
  for (Format format : formats) list += std::string(list.empty() ? "" : ", ") + format_name(format);
  return list;
}

// The job's name in the queue: the files named on the command line.
std::string job_title(const ArgumentList& args, const OptionScan& scan) {
  std::string title;
  for (std::size_t position : scan.file_args) {
    title += (title.empty() ? "" : ", ") + args[position].text;
    if (title.size() > 200) return title.substr(0, 200) + "...";
  }
  return title.empty() ? "vellumix" : title;
}

// The format, paper and job options of a job on `destination`, from what
// it takes; false with `error` set when it takes none of them.
bool plan_job(const RunOptions& options, System& system, PrintDestination& destination,
              RunPlan& plan, std::string& error, int& status) {
  const std::string quoted = "vellumix: printer \"" + plan.printer_name + "\" ";
  std::vector<Format> formats = destination.formats();
  status = status_printer_failed;
  if (formats.empty()) {
    error = quoted + "takes none of pdf, ps, raw (it takes " + destination.listed_formats() +
            "): set up a CUPS queue for it (lpadmin -p QUEUE -E -v URI -m everywhere) and print "
            "to printer:QUEUE";
    return false;
  }
  plan.format = formats.front();
  if (options.format) {
    plan.format = *options.format;
    if (std::find(formats.begin(), formats.end(), plan.format) == formats.end()) {
      error = quoted + "does not take --format=" + format_name(plan.format) + " (it takes " +
              format_list(formats) + ")";
      return false;
    }
  }
  for (const auto& [name, value] : options.job_options) {
    std::string reason = destination.check_option(name, value);
    if (reason.empty()) continue;
    error = quoted + reason;
    return false;
  }
  status = status_missed;
  if (!finish_plan(options, system, &destination, plan, error)) return false;
  if (!plan.paper) return true;
  std::string reason = destination.check_paper(std::string(plan.paper->name));
  if (reason.empty()) return true;
  error = quoted + reason;
  status = status_printer_failed;
  return false;
}

// A job on a printer of the printing system, once it has been found and
// takes what the run asks for; nullptr with `status` set when not.
std::unique_ptr<Printer> start_job(const ArgumentList& args, const RunOptions& options,
                                   System& system, RunPlan& plan, Console& console,
                                   int& status) {
  std::string error;
  std::unique_ptr<PrintDestination> destination = system.find_destination(plan.printer_name, error);
  if (!destination) {
    console.err(error + "\n");
    status = status_missed;
    return nullptr;
  }
  if (!plan_job(options, system, *destination, plan, error, status)) {
    console.err(error + "\n");
    return nullptr;
  }
  JobRequest request;
  request.format = plan.format;
  request.title = job_title(args, plan.scan);
  if (plan.paper) request.paper = std::string(plan.paper->name);
  request.font = plan.font;
  request.options = options.job_options;
  request.wait = options.wait;
  return destination->start_job(request);
}

// Prints the run onto the printer, raw or drawn.
int print_onto(const ArgumentList& args, RunPlan& plan, NameList* names,
               const RunOptions& options, System& system, Printer& printer, Console& console) {
  if (plan.format == Format::raw) {
    RawPages pages(printer);
    return print_files(args, plan.scan, names, options, system, pages, console);
  }
  // A printer that draws by itself has its own surface; the others take a
  // document's bytes.
  Surface* surface = printer.surface();
  std::unique_ptr<Surface> document;
  if (!surface) {
    document = system.open_document(plan.format, plan.font, printer);
    surface = document.get();
  }
  DrawnPages pages(*surface, system.cell_widths(), *plan.paper, plan.scan.settings.page_width);
  int status = print_files(args, plan.scan, names, options, system, pages, console);
  pages.finish();
  return status;
}

int print_run(const ArgumentList& args, const RunOptions& options, System& system) {
  std::string error;
  std::optional<RunPlan> plan = plan_run(args, options, system, error);
  if (!plan) {
    system.console().err(error + "\n");
    return status_missed;
  }
  std::unique_ptr<ByteSource> list_source = open_name_list(options, system);
  if (options.files0_from && !list_source) {
    system.console().err("vellumix: cannot open the file list \"" + *options.files0_from +
                         "\"\n");
    return status_missed;
  }
  RunConsole console(system.console(), options.quiet ? RunConsole::Out::dropped
                                       : plan->printer_name == "-" ? RunConsole::Out::to_err
                                                                   : RunConsole::Out::shown);
  if (!options.quiet) console.err(banner);
  std::unique_ptr<Printer> printer;
  try {
    if (is_destination_name(plan->printer_name)) {
      int status = status_printed;
      printer = start_job(args, options, system, *plan, console, status);
      if (!printer) return status;
    } else {
      printer = system.open_printer(plan->printer_name);
    }
  } catch (const PrinterError& error) {
    report_printer_failure(console, "Fatal Error:  Unable to open printer device!\n", error);
    return status_printer_failed;
  }
  if (plan->format != Format::raw && plan->scan.settings.pause_per_page) {
    console.err(std::string("vellumix: -p does not pause with --format=") +
                format_name(plan->format) + ": the pages go into one document\n");
    plan->scan.settings.pause_per_page = false;
  }
  std::unique_ptr<NameList> names;
  if (list_source) names = std::make_unique<NameList>(*list_source);
  try {
    int status = print_onto(args, *plan, names.get(), options, system, *printer, console);
    printer->close();
    return status;
  } catch (const PrinterError& error) {
    report_printer_failure(console, "Fatal Error:  Unable to write to printer device!\n", error);
    return status_printer_failed;
  }
}

}  // namespace

int run_driver(const ArgumentList& args, System& system) {
  Console& console = system.console();
  switch (find_request(args)) {
    case Request::help:
      console.out(usage);
      console.out(help_options);
      console.out(system.printer_help());
      console.out(help_statuses);
      return 0;
    case Request::version:
      console.out(version_line);
      return 0;
    case Request::print:
      break;
  }
  std::string error;
  std::optional<RunOptions> options = parse_long_options(args, error);
  if (!options) {
    console.err(error + "\n");
    return status_missed;
  }
  return print_run(args, *options, system);
}

}  // namespace vellumix
