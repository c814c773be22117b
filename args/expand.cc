#include "args/expand.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vellumix {

namespace {

constexpr const char* wildcards = "*?";

bool has_wildcard(const std::string& word) {
  return word.find_first_of(wildcards) != std::string::npos;
}

bool is_dot_entry(const std::string& name) { return name == "." || name == ".."; }

// Byte order with every byte unsigned; a text that is the start of another
// comes first.
bool byte_less(const Argument& a, const Argument& b) {
  std::size_t common = std::min(a.text.size(), b.text.size());
  int order = std::memcmp(a.text.data(), b.text.data(), common);
  return order != 0 ? order < 0 : a.text.size() < b.text.size();
}

void pass_on(const std::string& word, ArgumentList& out) { out.push_back(Argument{word, false}); }

// Searches for pattern and appends prefix + name for each match, sorted,
// in the pattern's place; the pattern itself when nothing matched.
void append_matches(const std::string& pattern, std::size_t prefix_length,
                    DirectorySearch& search, ArgumentList& out) {
  std::vector<std::string> names;
  search.find(pattern, names);
  std::size_t first = out.size();
  for (const std::string& name : names) {
    if (is_dot_entry(name)) continue;
    std::string text;
    text.reserve(prefix_length + name.size());
    text.append(pattern, 0, prefix_length).append(name);
    out.push_back(Argument{std::move(text), true});
  }
  if (out.size() == first) {
    pass_on(pattern, out);
    return;
  }
  std::sort(out.begin() + first, out.end(), byte_less);
}

void expand_shell_word(const std::string& word, DirectorySearch& search, ArgumentList& out) {
  if (!has_wildcard(word) || search.exists(word)) return pass_on(word, out);
  std::size_t first_wildcard = word.find_first_of(wildcards);
  std::size_t last_slash = word.rfind('/');
  if (last_slash == std::string::npos) return append_matches(word, 0, search, out);
  // Only the last part of a path may hold wildcards.
  if (last_slash > first_wildcard) return pass_on(word, out);
  append_matches(word, last_slash + 1, search, out);
}

void expand_split_word(const Word& word, DirectorySearch& search, ArgumentList& out) {
  const std::string& text = word.text;
  if (word.quoted || !has_wildcard(text)) return pass_on(text, out);
  std::size_t first_wildcard = text.find_first_of(wildcards);
  std::size_t separator = text.find_last_of("\\/:", first_wildcard);
  if (separator == std::string::npos) return append_matches(text, 0, search, out);
  // A ":" counts only as the end of a drive letter.
  if (text[separator] == ':' && separator != 1) return pass_on(text, out);
  append_matches(text, separator + 1, search, out);
}

}  // namespace

ArgumentList expand_shell_words(int count, const char* const* words, DirectorySearch& search) {
  ArgumentList out;
  if (count <= 0) return out;
  pass_on(words[0], out);
  for (int i = 1; i < count; ++i) expand_shell_word(words[i], search, out);
  return out;
}

ArgumentList expand_split_words(const WordList& words, DirectorySearch& search) {
  ArgumentList out;
  for (const Word& word : words) expand_split_word(word, search, out);
  return out;
}

}  // namespace vellumix
