#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vellumix {

// Tests sixteen or eight bytes at a time for a few byte values, so the
// loops that split and expand lines do a handful of operations per block or
// word and find the first hit without a loop over single bytes.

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

// Sixteen bytes at a time, with the compiler's portable vector types: a
// comparison sets every byte that matches to 0xff and the others to 0, so
// the first hit is exact, and GCC and Clang turn it into a few vector
// instructions on every target that has them.
constexpr std::size_t block_size = 16;
typedef unsigned char Block __attribute__((vector_size(block_size)));

inline Block load_block(const char* p) {
  Block block;
  std::memcpy(&block, p, block_size);
  return block;
}

inline void store_block(Block block, char* p) { std::memcpy(p, &block, block_size); }

// Every byte of block that equals c set to 0xff, the others to 0.
inline Block matches(Block block, char c) {
  return reinterpret_cast<Block>(block == static_cast<unsigned char>(c));
}

// The index (0..15) of the first set byte of a mask from matches(), or
// block_size when none is set.
inline std::size_t first_set(Block mask) {
  char bytes[block_size];
  std::memcpy(bytes, &mask, block_size);
  std::uint64_t low = load_word(bytes);
  std::uint64_t high = load_word(bytes + word_size);
  if (low != 0) return std::size_t(__builtin_ctzll(low)) / 8;
  if (high != 0) return word_size + std::size_t(__builtin_ctzll(high)) / 8;
  return block_size;
}

}  // namespace vellumix
