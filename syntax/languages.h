#pragma once

#include <string_view>
#include <vector>

#include "syntax/language.h"

namespace vellumix::syntax {

// The languages the listings can show, each a constant, and how a file's
// name or first line picks one.

// The language of --highlight=NAME; nullptr for an unknown name.
const Language* language_named(std::string_view name);

// Every short name, in the order --help lists them.
const std::vector<std::string_view>& language_names();

// The language a file's name says, from its last path component: whole
// names (Makefile, GNUmakefile, makefile, CMakeLists.txt, .bashrc, ...)
// and extensions, without regard to case (".PRG" is xbase, ".C" is c,
// ".H" a C header); nullptr when the name does not tell.
const Language* language_for_name(std::string_view path);

// For a file the name does not tell: the language its first line says (a
// "#!" line's program, "<?xml", "<!DOCTYPE html" or "<html", a diff's
// first header); nullptr when it does not tell.
const Language* language_for_first_line(std::string_view line);

}  // namespace vellumix::syntax
