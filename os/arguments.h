#pragma once

#include "args/argument.h"
#include "args/directory_search.h"

namespace vellumix {

// The program's argument list as the run driver receives it. On POSIX:
// argv with every pattern the shell left alone expanded (see args/expand.h).
// On Windows: the raw command line (argc and argv unused), split and
// expanded by the rules for split words. When
// memory runs out on the way, the out-of-memory message goes straight to
// standard error and the process ends with status 255; nothing else has
// been written by then.
ArgumentList program_arguments(int argc, char** argv);

// The same over a given directory search.
ArgumentList program_arguments(int argc, char** argv, DirectorySearch& search);

}  // namespace vellumix
