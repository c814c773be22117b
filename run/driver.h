#pragma once

#include "args/argument.h"
#include "run/world.h"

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
//   1  the printer could not be opened, written or closed, or refused
//      the job; the run stops
//   2  a file or the file list could not be opened or read (the others
//      were printed), or the run was refused before printing: a wrong
//      long option, an unknown paper, a font that cannot draw
//
// A refusal (RunRefusal, from the plan, the printers or the drawing) is
// written as its one line on standard error, and its status returned.
int run_driver(const ArgumentList& args, World world);

}  // namespace vellumix
