#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellumix {

// One word of a command line that arrives as a single text. quoted is set
// when a double quote opened a quoted stretch in the word, even an empty
// or never-closed one; a quoted word is always taken literally.
struct Word {
  std::string text;
  bool quoted = false;
};

using WordList = std::vector<Word>;

// Splits a command line into words. Word 0 is program_name, taken whole.
// The argument text gives words 1 onward:
//   - blanks and tabs separate words, except inside a quoted stretch;
//   - a double quote opens or closes a quoted stretch and is dropped; a
//     stretch may join parts of a word, and one never closed runs to the end;
//   - n backslashes before a double quote give n/2 backslashes, and when n
//     is odd the double quote is a literal character that opens nothing;
//     backslashes not before a double quote stay as they are.
//
//   a "b c"d   -> a, bc d (quoted)      \"*.c     -> "*.c (not quoted)
//   ""         -> empty word (quoted)   "a b      -> a b (quoted)
WordList split_command_line(std::string_view program_name, std::string_view text);

}  // namespace vellumix
