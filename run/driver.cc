#include "run/driver.h"

#include <string>

#include "listing/print_file.h"
#include "pages/raw_pages.h"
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
    "  --help               show this text\n"
    "  --version            show the version\n"
    "A \"--\" ends the options: every later argument is a file name.\n";
constexpr const char* help_statuses =
    "Exit status:\n"
    "  0    every file named was printed\n"
    "  1    the printer could not be opened or written; the run stopped\n"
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

// Prints every file argument and every listed name; the status says
// whether all of them printed.
int print_files(const ArgumentList& args, NameList* names, const RunOptions& options,
                System& system, Printer& printer, Console& console) {
  if (args.size() < 2) {
    console.err(usage);
    return status_printed;
  }
  OptionScan scan = scan_options(args, system.switch_chars());
  scan.settings.tab_width = options.tab_width;
  RawPages pages(printer);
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

int print_run(const ArgumentList& args, const RunOptions& options, System& system) {
  std::unique_ptr<ByteSource> list_source = open_name_list(options, system);
  if (options.files0_from && !list_source) {
    system.console().err("vellumix: cannot open the file list \"" + *options.files0_from +
                         "\"\n");
    return status_missed;
  }
  const std::string printer_name = options.printer ? *options.printer : system.printer_name();
  RunConsole console(system.console(), options.quiet ? RunConsole::Out::dropped
                                       : printer_name == "-" ? RunConsole::Out::to_err
                                                             : RunConsole::Out::shown);
  if (!options.quiet) console.err(banner);
  std::unique_ptr<Printer> printer;
  try {
    printer = system.open_printer(printer_name);
  } catch (const PrinterError& error) {
    report_printer_failure(console, "Fatal Error:  Unable to open printer device!\n", error);
    return status_printer_failed;
  }
  std::unique_ptr<NameList> names;
  if (list_source) names = std::make_unique<NameList>(*list_source);
  try {
    int status = print_files(args, names.get(), options, system, *printer, console);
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
