#include "syntax/keywords.h"

namespace vellumix::syntax {

namespace {

// Longer than any word of any list: a longer word is no keyword.
constexpr std::size_t longest_word = 40;

constexpr unsigned char lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

bool Keywords::contains(const unsigned char* word, std::size_t size) const {
  if (count == 0 || size == 0 || size > longest_word || !(lengths >> size & 1)) return false;
  unsigned char first = word[0];
  unsigned char last = word[size - 1];
  if (ignore_case) {
    first = lower(first);
    last = lower(last);
  }
  for (std::size_t slot = hash_of(first, last, size);; slot = (slot + 1) & (slots - 1)) {
    std::uint8_t entry = table[slot];
    if (entry == 0) return false;
    std::string_view listed = words[entry - 1];
    if (listed.size() != size) continue;
    std::size_t i = 0;
    if (ignore_case) {
      while (i < size && static_cast<unsigned char>(listed[i]) == lower(word[i])) ++i;
    } else {
      while (i < size && static_cast<unsigned char>(listed[i]) == word[i]) ++i;
    }
    if (i == size) return true;
  }
}

}  // namespace vellumix::syntax
