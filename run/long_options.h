#pragma once

#include <string>

#include "args/argument.h"
#include "run/command.h"

namespace vellumix {

// True for a typed argument that is a long option: "--" and a name.
bool is_long_option(const Argument& arg);

// Applies one long option, "--name" or "--name=value", to the command:
// --tabs, --title and --encoding to its settings, the others to its
// options. "--help" and "--version" are read_command's and change nothing
// here. Throws RunRefusal (status 2) whose line names the argument at
// fault and points at --help: an unknown name, a value missing, one given
// to an option that takes none, or one out of range.
//
//   --tabs=4              -> settings.tab_width 4
//   --tabs=0              -> refused: vellumix: bad value in "--tabs=0": ...
//   --prnter=x            -> refused: vellumix: unknown option "--prnter=x" ...
void apply_long_option(const std::string& text, Command& command);

}  // namespace vellumix
