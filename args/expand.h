#pragma once

#include <string_view>

#include "args/argument.h"
#include "args/directory_search.h"
#include "args/split.h"

namespace vellumix {

// The wildcard expansion of the command line. A word holding "*" or "?" is
// a pattern: it is replaced, in its place, by its directory part followed by
// each matching name, sorted by unsigned bytes (a text that is the start of
// another first). Those entries are marked from_expansion. "." and ".." are
// never entries; duplicates are kept; a pattern that matches nothing is
// passed on as typed.
//
// Both functions throw std::bad_alloc when memory runs out; the caller ends
// the run with out_of_memory_message.

// For an argument vector the shell has already split and expanded (argv,
// entry 0 the program's name, which is passed on unchanged). A word that
// names an existing file as typed is not a pattern. The directory part ends
// at the last "/"; a pattern with a wildcard before a "/" (src*/x.c) is
// passed on unchanged.
ArgumentList expand_shell_words(int count, const char* const* words, DirectorySearch& search);

// For words split from a single command-line text, word 0 included. A
// quoted word is never a pattern. The directory part ends at the nearest
// "\\", "/" or ":" before the first wildcard; a ":" that is not the second
// character (AB:*.C, :*.C) makes the word pass on unchanged, unsearched.
ArgumentList expand_split_words(const WordList& words, DirectorySearch& search);

// What standard error gets, piece by piece in this order, when memory runs
// out during the expansion; the process then ends with status 255.
inline constexpr std::string_view out_of_memory_message[] = {
    "\r\n", "run-time error ", "R6008\r\n- not enough space for arguments\r\n"};
inline constexpr int out_of_memory_status = 255;

}  // namespace vellumix
