#include "syntax/keywords.h"

namespace vellumix::syntax {

namespace {

// Longer than any word of any list: a longer word is no keyword.
constexpr std::size_t longest_word = 40;

int compare(std::string_view listed, const unsigned char* word, std::size_t size) {
  std::size_t common = listed.size() < size ? listed.size() : size;
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char a = static_cast<unsigned char>(listed[i]);
    if (a != word[i]) return a < word[i] ? -1 : 1;
  }
  if (listed.size() == size) return 0;
  return listed.size() < size ? -1 : 1;
}

}  // namespace

bool Keywords::contains(const unsigned char* word, std::size_t size) const {
  if (count == 0 || size == 0 || size > longest_word) return false;
  unsigned char lowered[longest_word];
  if (ignore_case) {
    for (std::size_t i = 0; i < size; ++i) {
      unsigned char c = word[i];
      lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    }
    word = lowered;
  }
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    std::size_t middle = (low + high) / 2;
    int order = compare(words[middle], word, size);
    if (order == 0) return true;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return false;
}

}  // namespace vellumix::syntax
