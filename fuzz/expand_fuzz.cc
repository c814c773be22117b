// The wildcard expansion's own logic (which words are patterns, the
// directory part put in front of each match, the byte order, "." and ".."
// left out, the word kept when nothing matched) on any words, over a
// directory fake whose "matches" are any names at all. The result is
// compared with a plain reading of the rules, for both kinds of input.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "args/expand.h"
#include "fuzz/check.h"
#include "tests/support/fakes.h"

namespace {

using vellumix::Argument;
using vellumix::ArgumentList;
using vellumix::fuzz::require;

using Names = vellumix::testing::FakeSearch;  // every pattern "matches" its `others`

bool unsigned_less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) {
                                        return static_cast<unsigned char>(x) <
                                               static_cast<unsigned char>(y);
                                      });
}

// The word's matches with `prefix` in front, in byte order; the word
// itself, as typed, when there are none.
void expected_matches(const std::string& word, std::size_t prefix, const Names& fs,
                      ArgumentList& out, std::vector<std::string>& searched) {
  searched.push_back(word);
  std::vector<std::string> entries;
  for (const std::string& name : fs.others) {
    if (name != "." && name != "..") entries.push_back(word.substr(0, prefix) + name);
  }
  std::sort(entries.begin(), entries.end(), unsigned_less);
  if (entries.empty()) out.push_back({word, false});
  for (const std::string& entry : entries) out.push_back({entry, true});
}

std::size_t first_wildcard(const std::string& word) {
  std::size_t i = 0;
  while (i < word.size() && word[i] != '*' && word[i] != '?') ++i;
  return i;
}

// argv words: "/" ends the directory part; a wildcard before it, or a word
// that names an existing entry, leaves the word alone.
void expected_shell_word(const std::string& word, const Names& fs, ArgumentList& out,
                         std::vector<std::string>& searched) {
  std::size_t wildcard = first_wildcard(word);
  std::size_t slash = word.rfind('/');
  bool pattern = wildcard < word.size() && fs.existing.count(word) == 0 &&
                 (slash == std::string::npos || slash < wildcard);
  if (!pattern) return out.push_back({word, false});
  expected_matches(word, slash == std::string::npos ? 0 : slash + 1, fs, out, searched);
}

// Split words: never a quoted one; the directory part ends at the last
// "\", "/" or ":" before the first wildcard, and a ":" there must be a
// drive's (the second character), else the word is left alone.
void expected_split_word(const vellumix::Word& word, const Names& fs, ArgumentList& out,
                         std::vector<std::string>& searched) {
  const std::string& text = word.text;
  std::size_t wildcard = first_wildcard(text);
  if (word.quoted || wildcard == text.size()) return out.push_back({text, false});
  std::size_t prefix = 0;
  for (std::size_t i = wildcard; i > 0; --i) {
    char c = text[i - 1];
    if (c != '\\' && c != '/' && c != ':') continue;
    if (c == ':' && i - 1 != 1) return out.push_back({text, false});
    prefix = i;
    break;
  }
  expected_matches(text, prefix, fs, out, searched);
}

void require_same(const ArgumentList& got, const ArgumentList& want, const Names& fs,
                  const std::vector<std::string>& searched) {
  require(got.size() == want.size(), "as many entries as the rules give");
  for (std::size_t i = 0; i < got.size(); ++i) {
    require(got[i].text == want[i].text, "entry text as the rules give");
    require(got[i].from_expansion == want[i].from_expansion, "expanded entries marked");
  }
  require(fs.asked == searched, "the directory searched once per pattern, nothing else");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Names fs;
  std::vector<std::string> words;
  vellumix::WordList split_words;
  for (int count = input.ConsumeIntegralInRange(1, 6); count > 0; --count) {
    // An argument vector's words end at their first NUL.
    std::string word = input.ConsumeRandomLengthString(64);
    words.push_back(word.substr(0, word.find('\0')));
    split_words.push_back({words.back(), input.ConsumeBool()});
    if (input.ConsumeBool()) fs.existing.insert(words.back());
  }
  for (int count = input.ConsumeIntegralInRange(0, 8); count > 0; --count) {
    fs.others.push_back(input.ConsumeRandomLengthString(16));
  }

  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  ArgumentList want{{words[0], false}};
  std::vector<std::string> searched;
  for (std::size_t i = 1; i < words.size(); ++i) expected_shell_word(words[i], fs, want, searched);
  ArgumentList got = vellumix::expand_shell_words(int(argv.size()), argv.data(), fs);
  require_same(got, want, fs, searched);

  fs.asked.clear();
  searched.clear();
  want.clear();
  for (const vellumix::Word& word : split_words) expected_split_word(word, fs, want, searched);
  got = vellumix::expand_split_words(split_words, fs);
  require_same(got, want, fs, searched);
  return 0;
}
