#include "run/driver.h"

#include <string>

#include "listing/print_file.h"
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
constexpr const char* help_tail =
    "A \"--\" ends the options: every later argument is a file name.\n"
    "Printer: $VELLUMIX_PRINTER, a file, a device or \"|command\" [Default: lpt1].\n"
    "Exit status: 0 completed, 1 printer not opened or written, 255 out of memory.\n";

constexpr const char* version_line = "vellumix 2.01\n";

std::string upper_cased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

void print_files(const ArgumentList& args, System& system, Printer& printer) {
  Console& console = system.console();
  if (args.size() < 2) {
    console.err(usage);
    return;
  }
  OptionScan scan = scan_options(args, system.switch_chars());
  if (scan.file_args.empty()) {
    console.err("Error: No file names provided...\n\n");
    return;
  }
  ListingIo io{printer, console, system.keyboard(), system.files()};
  for (std::size_t position : scan.file_args) {
    // Date and time from one reading, so they cannot straddle midnight.
    Stamps stamps = make_stamps(system.local_time());
    const std::string& name = args[position].text;
    print_file(name, upper_cased(name), scan.settings, stamps, io);
  }
}

int print_run(const ArgumentList& args, System& system) {
  Console& console = system.console();
  console.err(banner);
  std::unique_ptr<Printer> printer = system.open_printer();
  if (!printer) {
    console.err("Fatal Error:  Unable to open printer device!\n\n");
    return 1;
  }
  try {
    print_files(args, system, *printer);
    printer->close();
  } catch (const PrinterError&) {
    console.err("Fatal Error:  Unable to write to printer device!\n\n");
    return 1;
  }
  return 0;
}

}  // namespace

int run_driver(const ArgumentList& args, System& system) {
  Console& console = system.console();
  switch (find_request(args)) {
    case Request::help:
      console.out(usage);
      console.out(help_tail);
      return 0;
    case Request::version:
      console.out(version_line);
      return 0;
    case Request::print:
      break;
  }
  return print_run(args, system);
}

}  // namespace vellumix
