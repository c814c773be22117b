#pragma once

#include <string>

#include "ports/errors.h"

namespace vellumix {

// A module is a shared library of this program's own (vellumix-*.so) that
// holds what a run may never need, with the libraries it links: the
// program loads it only when a run first asks for that part, so a raw
// listing, --help and --version start without them.
//
// load_module_entry finds `file_name` in the first of these directories
// that has it:
//   1. the one that holds the program's own file, links resolved (the
//      build tree keeps the modules beside the program);
//   2. <that directory>/../LIBDIR/vellumix (the installed layout, wherever
//      the installed tree was put);
//   3. the library directory compiled in at the build (LIBDIR/vellumix
//      under the install prefix).
// No environment variable takes part: input from outside the program must
// not choose the code it runs. The module stays loaded until the process
// ends, as the objects it makes live on. Returns the address of the
// module's symbol `entry`; throws ModuleFailure when no directory has the
// file, the file cannot be loaded (the loader's reason) or lacks `entry`.

void* load_module_entry(const std::string& file_name, const char* entry);

}  // namespace vellumix
