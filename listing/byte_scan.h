#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vellumix {

// Tests eight bytes at a time for a few byte values, so the loops that
// split and expand lines do a handful of integer operations per eight bytes
// and find the first hit without a loop over single bytes.

constexpr std::size_t word_size = 8;

// True on a machine that stores the lowest byte of a word first. A
// constant the compiler folds away.
inline bool little_endian() {
  const std::uint16_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

inline std::uint64_t byte_swapped(std::uint64_t word) {
  std::uint64_t swapped = 0;
  for (std::size_t i = 0; i < word_size; ++i) swapped = swapped << 8 | (word >> 8 * i & 0xff);
  return swapped;
}

// The word at p, its first byte in the lowest bits whatever the machine's
// byte order.
inline std::uint64_t load_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, word_size);
  return little_endian() ? word : byte_swapped(word);
}

// Stores word at p, its lowest bits first: the inverse of load_word.
inline void store_word(std::uint64_t word, char* p) {
  if (!little_endian()) word = byte_swapped(word);
  std::memcpy(p, &word, word_size);
}

// The high bit of every byte of word that equals c is set, and the lowest
// set bit is exact; a byte above a hit may be marked too, which no caller
// minds since it only asks for the first hit. Masks for several values are
// combined with "|".
inline std::uint64_t match_mask(std::uint64_t word, char c) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  std::uint64_t x = word ^ (ones * static_cast<unsigned char>(c));
  return (x - ones) & ~x & highs;
}

// The index (0..7) of the first byte marked in a nonzero mask: its lowest
// set bit, isolated, times a constant whose top byte then is that index.
inline std::size_t first_match(std::uint64_t mask) {
  std::uint64_t lowest = (mask & (~mask + 1)) >> 7;
  return std::size_t((lowest * 0x0001020304050607ULL) >> 56);
}

}  // namespace vellumix
