#pragma once

#include "args/argument.h"
#include "run/world.h"

namespace vellumix {

// Runs the program over its argument list (entry 0 is the program's name)
// and returns the exit status. In order: reads the command line
// (read_command); plans the run (the printer, the format, the paper and
// the font); opens the file list, if any; writes the banner; opens the
// printer (for a printer of the printing system, after it has said what it
// takes); shows the plan's notes; prints every file argument, then every
// listed name, in order with fresh stamps; closes the printer. A typed
// --help or --version only writes the help text or the version line to
// standard output: no banner, no printer.
//
//   0  every file given was printed (also: usage shown, no file names,
//      help or version shown)
//   1  the printer could not be opened, written or closed, or refused
//      the job; the run stops
//   2  a file or the file list could not be opened or read (the others
//      were printed), or the run was refused before printing: a wrong
//      long option, an unknown paper, a font that cannot draw
//
// A refusal (RunRefusal, from the command line, the plan, the printers or
// the drawing) is written as its one line on standard error, and its
// status returned.
int run_driver(const ArgumentList& args, World world);

}  // namespace vellumix
