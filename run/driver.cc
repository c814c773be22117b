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
constexpr const char* help_options = "A \"--\" ends the options: every later argument is a file name.\n";
constexpr const char* help_statuses =
    "Exit status: 0 every file printed, 1 printer not opened or written (the run\n"
    "stops), 2 a file could not be opened or read (the others are printed),\n"
    "255 out of memory.\n";

constexpr const char* version_line = "vellumix 2.01\n";

constexpr int status_printed = 0;
constexpr int status_printer_failed = 1;
constexpr int status_file_missed = 2;

std::string upper_cased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

// Prints every file argument; the status says whether all of them printed.
int print_files(const ArgumentList& args, System& system, Printer& printer) {
  Console& console = system.console();
  if (args.size() < 2) {
    console.err(usage);
    return status_printed;
  }
  OptionScan scan = scan_options(args, system.switch_chars());
  if (scan.file_args.empty()) {
    console.err("Error: No file names provided...\n\n");
    return status_printed;
  }
  ListingIo io{printer, console, system.keyboard(), system.files()};
  int status = status_printed;
  for (std::size_t position : scan.file_args) {
    // Date and time from one reading, so they cannot straddle midnight.
    Stamps stamps = make_stamps(system.local_time());
    const std::string& name = args[position].text;
    if (!print_file(name, upper_cased(name), scan.settings, stamps, io)) {
      status = status_file_missed;
    }
  }
  return status;
}

void report_printer_failure(Console& console, const char* fatal, const PrinterError& error) {
  console.err(fatal);
  console.err("vellumix: " + error.detail + "\n\n");
}

int print_run(const ArgumentList& args, System& system) {
  Console& console = system.console();
  console.err(banner);
  std::unique_ptr<Printer> printer;
  try {
    printer = system.open_printer(system.printer_name());
  } catch (const PrinterError& error) {
    report_printer_failure(console, "Fatal Error:  Unable to open printer device!\n", error);
    return status_printer_failed;
  }
  try {
    int status = print_files(args, system, *printer);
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
  return print_run(args, system);
}

}  // namespace vellumix
