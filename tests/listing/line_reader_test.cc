/*
 * Checks how text is cut into lines, and long lines into pieces of at most 499 bytes, however the
 * reads divide it. A helper feeds a string through a source and collects pieces until the reader
 * has no more. Read and buffer sizes vary, so that line ends and full pieces fall across reads or
 * the end of the buffer, and the pieces must stay the same.
 */
#include "listing/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fakes.h"

namespace vellumix {
namespace {

using testing::StringSource;

std::vector<std::string> pieces_of(const std::string& text, std::size_t chunk,
                                   std::size_t buffer = 1 << 16) {
  StringSource source(text, chunk);
  LineReader reader(source, buffer);
  std::vector<std::string> pieces;
  std::string_view piece;
  while (reader.next(piece)) pieces.emplace_back(piece);
  return pieces;
}

std::string x(std::size_t n) { return std::string(n, 'x'); }

// LF, CR, CR LF and CR CR LF each end one line, the longest that fits being taken: "a\r\r\r\nb" is
// a lone CR and then CR CR LF, which gives "a", "", "b". A 0x1A byte ends the text wherever it
// stands. A line end right after 499 bytes belongs to that piece and adds no empty one.
TEST(LineReader, SplitsTextIntoPieces) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines pieces;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"abc", {"abc"}},
      {"abc\n", {"abc"}},
      {"abc\r\ndef\r\n", {"abc", "def"}},
      {"abc\rdef\n", {"abc", "def"}},
      {"abc\r", {"abc"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "b"}},
      {"a\r\r\r\nb", {"a", "", "b"}},
      {"a\r\r\nb\r\r\n", {"a", "b"}},
      {"a\r\r", {"a", ""}},
      {"a\r\r\x1a\n", {"a", ""}},
      {"a\n\r\nb\n", {"a", "", "b"}},
      {"a\n\nb\x1a" "c\n", {"a", "", "b"}},
      {"\x1a" "abc", {}},
      {"abc\n\x1a", {"abc"}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"\t\f\x7f\n", {"\t\f\x7f"}},
      {x(498) + "\n" + "y", {x(498), "y"}},
      {x(499) + "\n" + "y", {x(499), "y"}},
      {x(499) + "\r\n" + "y", {x(499), "y"}},
      {x(499) + "\r" + "y", {x(499), "y"}},
      {x(499) + "\r\r\n" + "y", {x(499), "y"}},
      {x(498) + "\r\r\n" + "y", {x(498), "y"}},
      {x(500) + "\n", {x(499), "x"}},
      {x(600) + "\n", {x(499), x(101)}},
      {x(998) + "\n", {x(499), x(499)}},
      {x(999) + "\n", {x(499), x(499), "x"}},
      {x(499), {x(499)}},
      {x(499) + "\x1a" + "y", {x(499)}},
  };
  // Small chunks put every boundary, a CR LF pair included, across reads.
  for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(500),
                            std::size_t(501), std::size_t(1) << 16}) {
    for (const Case& c : cases) {
      EXPECT_EQ(pieces_of(c.text, chunk), c.pieces)
          << "chunk " << chunk << " text of " << c.text.size() << " bytes";
      EXPECT_EQ(pieces_of(c.text, chunk, 1004), c.pieces) << "smallest buffer, chunk " << chunk;
    }
  }
}

TEST(LineReader, LineEndStraddlingTheBufferIsOneLineEnd) {
  // The line end starts in the last one or two bytes of a full buffer and
  // ends in the next fill.
  for (std::string end : {"\r\n", "\r\r\n"}) {
    for (std::size_t before_end = 1; before_end < end.size(); ++before_end) {
      for (std::size_t buffer : {std::size_t(1004), std::size_t(4096)}) {
        std::string text;
        while (text.size() + 10 < buffer) text += "123456789\n";
        // With a 1004-byte buffer the loop stops at 1000 bytes, so for before_end 1 three x's put
        // the first CR in the last byte and leave the rest for the next fill.
        text += x(buffer - text.size() - before_end) + end + "next\n";
        std::vector<std::string> pieces = pieces_of(text, buffer, buffer);
        ASSERT_GE(pieces.size(), 2u);
        EXPECT_EQ(pieces.back(), "next") << end.size() << " " << before_end << " " << buffer;
        // At least two x's stand before the line end, so an empty piece here means it was counted
        // twice.
        EXPECT_NE(pieces[pieces.size() - 2], "") << end.size() << " " << before_end;
      }
    }
  }
}

TEST(LineReader, ReadErrorEndsTextAfterWhatWasRead) {
  // Reading fails after 6 bytes, "one\ntw", and the unfinished line still comes out as a piece.
  StringSource source("one\ntwo\nthree\n", 3, 6);
  LineReader reader(source);
  std::vector<std::string> pieces;
  std::string_view piece;
  while (reader.next(piece)) pieces.emplace_back(piece);
  EXPECT_EQ(pieces, (std::vector<std::string>{"one", "tw"}));
  EXPECT_TRUE(reader.read_failed());
}

TEST(LineReader, LongFileIsReadInPieces) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "line\n";
  EXPECT_EQ(pieces_of(text, 4096, 8192).size(), 100000u);
}

}  // namespace
}  // namespace vellumix
