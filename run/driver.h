#pragma once

#include "args/argument.h"
#include "run/system.h"

namespace vellumix {

// Runs the program over its argument list (entry 0 is the program's name)
// and returns the exit status: writes the banner, opens the printer, scans
// the options, prints every file argument in order with fresh stamps and
// closes the printer. A typed --help or --version (see find_request) only
// writes the help text or the version line to standard output: no banner,
// no printer.
//
//   0  every file given was printed (also: usage shown, no file names,
//      help or version shown)
//   1  the printer could not be opened, written or closed; the run stops
//   2  a file or the file list could not be opened or read (the others
//      were printed), or a long option was wrong (nothing was printed)
int run_driver(const ArgumentList& args, System& system);

}  // namespace vellumix
