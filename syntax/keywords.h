#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vellumix::syntax {

// A language's words of one class (its keywords, or its directives), kept
// sorted so that a word of a row is looked up by binary search in place,
// without a copy. The lists are written as one constant string of words
// apart by blanks and sorted when the program is compiled:
//   constexpr std::string_view c_words = "auto break case ...";
//   constexpr auto c_sorted = sorted_words<count_words(c_words)>(c_words);
//   ... Keywords{c_sorted.data(), c_sorted.size(), false}
// A list for a language whose words ignore case is written in lower case.
struct Keywords {
  const std::string_view* words = nullptr;
  std::size_t count = 0;
  bool ignore_case = false;

  // Whether the `size` bytes at `word` are one of the words.
  bool contains(const unsigned char* word, std::size_t size) const;
};

constexpr bool is_blank_byte(char c) { return c == ' ' || c == '\n' || c == '\t'; }

constexpr std::size_t count_words(std::string_view text) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank_byte(text[i])) ++i;
    if (i == text.size()) break;
    ++count;
    while (i < text.size() && !is_blank_byte(text[i])) ++i;
  }
  return count;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> sorted_words(std::string_view text) {
  std::array<std::string_view, N> words{};
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size() && count < N) {
    while (i < text.size() && is_blank_byte(text[i])) ++i;
    if (i == text.size()) break;
    std::size_t start = i;
    while (i < text.size() && !is_blank_byte(text[i])) ++i;
    words[count++] = text.substr(start, i - start);
  }
  for (std::size_t a = 1; a < N; ++a) {
    for (std::size_t b = a; b > 0 && words[b] < words[b - 1]; --b) {
      std::string_view kept = words[b];
      words[b] = words[b - 1];
      words[b - 1] = kept;
    }
  }
  return words;
}

}  // namespace vellumix::syntax
