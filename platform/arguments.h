#pragma once

#include "run/argument.h"

namespace vellumix {

// The program's argument list as the run driver receives it.
ArgumentList program_arguments(int argc, char** argv);

}  // namespace vellumix
