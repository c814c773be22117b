#pragma once

#include <string_view>
#include <vector>

#include "syntax/language.h"

namespace vellumix::syntax {

// The languages the listings can show, each a constant, and how a file's
// name or first line picks one.

// The language of --highlight=NAME, by its short name or an alias (js,
// bash, c++, py, yml, patch, ...); nullptr for an unknown name.
const Language* language_named(std::string_view name);

// Every short name, in the order --help lists them.
const std::vector<std::string_view>& language_names();

// The other names language_named() takes, in the order --help lists them.
const std::vector<std::string_view>& language_aliases();

// The language of a file from its name and its first line together: a
// name that tells (an extension or a whole name) goes first, except the
// weak extensions several kinds of file wear (.cfg, .conf, .inc, ...),
// which give way to a "#!" line's program and to a first line of markup
// ("<?xml", "<!DOCTYPE", a root tag: XML unless it says HTML); a name that
// does not tell leaves it to the first line. nullptr when neither tells.
const Language* language_for_file(std::string_view path, std::string_view first_line);

// Whether language_for_file() may need the first line: the name does not
// tell, or tells only weakly.
bool language_needs_first_line(std::string_view path);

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
