// The line reader and the tab expansion test sixteen or eight bytes at a
// time; these tests put every special byte at every place in and around a
// block and a word, where a fault in the block and word tests would show,
// and compare with the reference's plain byte loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listing/byte_scan.h"
#include "listing/expand_line.h"
#include "listing/line_reader.h"
#include "tests/support/fakes.h"
#include "tests/support/reference.h"

namespace vellumix {
namespace {

TEST(WordScan, FirstMatchIsTheFirstEqualByte) {
  // Bytes next to a hit that the subtraction in match_mask can mistake for
  // hits (c ^ 1 just above it), and bytes with the high bit set.
  const char values[] = {'\n', '\r', '\t', '\0', '\x1a'};
  for (char c : values) {
    for (std::size_t at = 0; at < word_size; ++at) {
      for (char other : {'a', char(c ^ 1), char(c ^ 0x80), char(0xff)}) {
        std::string bytes(word_size, other);
        bytes[at] = c;
        std::uint64_t mask = match_mask(load_word(bytes.data()), c);
        ASSERT_NE(mask, 0u) << int(c) << " at " << at;
        EXPECT_EQ(first_match(mask), at) << int(c) << " at " << at << " among " << int(other);
      }
    }
    std::string none(word_size, char(c ^ 1));
    EXPECT_EQ(match_mask(load_word(none.data()), c), 0u) << int(c);
  }
}

TEST(WordScan, FirstSetIsTheFirstEqualByteOfABlock) {
  const char values[] = {'\n', '\r', '\t', '\0', '\x1a'};
  for (char c : values) {
    for (std::size_t at = 0; at < block_size; ++at) {
      for (char other : {'a', char(c ^ 1), char(c ^ 0x80), char(0xff)}) {
        // A second hit, in the same half or the other, before or after.
        std::size_t second = block_size - 1 - (at + 1) % block_size;
        std::string bytes(block_size, other);
        bytes[at] = c;
        bytes[second] = c;
        Block block = load_block(bytes.data());
        EXPECT_EQ(first_set(matches(block, c)), std::min(at, second))
            << int(c) << " at " << at << " and " << second << " among " << int(other);
        EXPECT_EQ(first_set(matches(block, c) | matches(block, other)), 0u);
      }
    }
    std::string none(block_size, char(c ^ 1));
    EXPECT_EQ(first_set(matches(load_block(none.data()), c)), block_size) << int(c);
  }
}

TEST(WordScan, StoreBlockIsTheInverseOfLoadBlock) {
  const char bytes[] = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x80";
  char out[block_size];
  store_block(load_block(bytes), out);
  EXPECT_EQ(std::string(out, block_size), std::string(bytes, block_size));
}

TEST(WordScan, StoreWordIsTheInverseOfLoadWord) {
  const char bytes[] = "\x01\x02\x03\x04\x05\x06\x07\x80";
  char out[word_size];
  store_word(load_word(bytes), out);
  EXPECT_EQ(std::string(out, word_size), std::string(bytes, word_size));
  EXPECT_EQ(load_word(bytes) & 0xff, 1u);  // the first byte is the lowest
}

// "0123..." with one special byte (or pair) put in at `at`.
std::string line_with(const std::string& special, std::size_t at, std::size_t length) {
  std::string line;
  for (std::size_t i = 0; i < length; ++i) line += char('a' + i % 26);
  return line.insert(at, special);
}

TEST(WordScan, ReaderSplitsLikeAByteLoop) {
  for (const std::string special : {"\n", "\r", "\r\n", "\x1a", "\n\n", "\r\r", "\n\r", "\r\r\n"}) {
    for (std::size_t length = 0; length < 3 * block_size; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text = line_with(special, at, length) + "\nnext\n";
        testing::StringSource source(text, text.size());
        LineReader reader(source);
        std::vector<std::string> pieces;
        std::string_view piece;
        while (reader.next(piece)) pieces.emplace_back(piece);
        ASSERT_EQ(pieces, reference::pieces(text)) << "length " << length << " at " << at;
      }
    }
  }
}

TEST(WordScan, ExpansionMatchesAByteLoop) {
  using std::string_literals::operator""s;
  for (const std::string& special : {"\t"s, "\0"s, "\t\t"s, "\0\t"s}) {
    for (int tab_width : {4, 6, 8}) {
      for (std::size_t length = 0; length < 3 * block_size; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
          std::string piece = line_with(special, at, length);
          std::string out(expanded_capacity(piece.size(), tab_width), '?');
          char* end = expand_line(piece, tab_width, out.data());
          out.resize(std::size_t(end - out.data()));
          ASSERT_EQ(out, reference::expanded(piece, tab_width))
              << "width " << tab_width << " length " << length << " at " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vellumix
