#pragma once

// Argument lists as the tests make and read them: a typed command line,
// the words after the program's name, whether each came from the
// expansion, and a shell's word list expanded.

#include <string>
#include <vector>

#include "args/argument.h"
#include "args/directory_search.h"
#include "args/expand.h"

namespace vellumix::testing {

// The program's name, then `words` as typed (none from the expansion).
inline ArgumentList typed(const std::vector<const char*>& words) {
  ArgumentList args{{"vellumix", false}};
  for (const char* word : words) args.push_back({word, false});
  return args;
}

inline std::vector<std::string> texts(const ArgumentList& args, std::size_t from = 1) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < args.size(); ++i) out.push_back(args[i].text);
  return out;
}

inline std::vector<bool> marks(const ArgumentList& args, std::size_t from = 1) {
  std::vector<bool> out;
  for (std::size_t i = from; i < args.size(); ++i) out.push_back(args[i].from_expansion);
  return out;
}

// words as a shell hands them over, after the program's name.
inline ArgumentList expand_shell(std::vector<const char*> words, DirectorySearch& search) {
  words.insert(words.begin(), "vellumix");
  return expand_shell_words(int(words.size()), words.data(), search);
}

}  // namespace vellumix::testing
