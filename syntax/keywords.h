#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vellumix::syntax {

// A language's words of one class (its keywords, or its directives), with
// a small hash table built when the program is compiled, so that a word of
// a row is looked up in place, without a copy or an allocation. A list is
// written as one constant string of words apart by blanks:
//   constexpr std::string_view c_text = "auto break case ...";
//   constexpr auto c_words = sorted_words<count_words(c_text)>(c_text);
//   constexpr Keywords c_keywords = keywords_of(c_words, false);
// A list for a language whose words ignore case is written in lower case.
// The array of words must outlive the Keywords (a namespace constant).
struct Keywords {
  const std::string_view* words = nullptr;
  std::size_t count = 0;
  bool ignore_case = false;
  // Bit n set when a word is n bytes long (n < 64): a quick refusal.
  std::uint64_t lengths = 0;
  // Open addressing by hash_of(): each slot 0 (empty) or a word's index + 1.
  static constexpr std::size_t slots = 512;
  std::array<std::uint8_t, slots> table{};

  static constexpr std::size_t hash_of(unsigned char first, unsigned char last, std::size_t size) {
    return (first * 7u + last * 31u + size * 131u) & (slots - 1);
  }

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

// The words of `text`, sorted (so a list reads the same however it was
// written).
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

template <std::size_t N>
constexpr Keywords keywords_of(const std::array<std::string_view, N>& words, bool ignore_case) {
  static_assert(N < 255, "a word's index must fit a slot");
  Keywords keywords{words.data(), N, ignore_case};
  for (std::size_t i = 0; i < N; ++i) {
    std::string_view word = words[i];
    if (word.size() < 64) keywords.lengths |= std::uint64_t{1} << word.size();
    std::size_t slot = Keywords::hash_of(static_cast<unsigned char>(word.front()),
                                         static_cast<unsigned char>(word.back()), word.size());
    while (keywords.table[slot] != 0) slot = (slot + 1) & (Keywords::slots - 1);
    keywords.table[slot] = static_cast<std::uint8_t>(i + 1);
  }
  return keywords;
}

}  // namespace vellumix::syntax
