#pragma once

#include <string>
#include <vector>

#include "ports/host.h"

namespace vellumix {

// Runs a program as Host::run_program says: args[0] found on PATH, no
// shell, standard input empty, standard output read line by line as it
// comes (a line of any length), the first line of standard error kept.
ProgramEnd run_system_program(const std::vector<std::string>& args, LineSink& out);

}  // namespace vellumix
