/*
 * Runs short command lines through split_command_line and compares the complete result, text and
 * quoted flag of each word, with lists written by hand. The program name goes in as a separate
 * argument and comes back as word 0, so the table describes only what follows it. A second test
 * shows that the blank, quote and backslash rules are not applied to that name.
 */
#include "args/split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumix {

// Found by argument-dependent lookup, so outside the unnamed namespace.
std::ostream& operator<<(std::ostream& os, const Word& word) {
  return os << '[' << word.text << ']' << (word.quoted ? " quoted" : "");
}

// The flag counts as well as the text: *.C from a quoted stretch must not pass for a bare *.C.
// Comparing two WordLists relies on this for their elements.
bool operator==(const Word& a, const Word& b) { return a.text == b.text && a.quoted == b.quoted; }

namespace {

struct SplitCase {
  const char* text;
  WordList words;  // words 1 onward
};

TEST(SplitCommandLine, FollowsTheBlankQuoteAndBackslashRules) {
  // One stretch anywhere marks the whole word quoted, even an empty one, while a literal quote
  // does not. In a\\\"b the first two backslashes give one and the third makes the quote literal:
  // a\"b, unquoted. Four before a quote give two, and the quote then opens a stretch.
  const SplitCase cases[] = {
      {"", {}},
      {" \t  ", {}},
      {"a b", {{"a", false}, {"b", false}}},
      {"  a\t \tb  ", {{"a", false}, {"b", false}}},
      // Quoted stretches: whole, unclosed, in the middle, empty, back to back.
      {R"("a b")", {{"a b", true}}},
      {R"("a b)", {{"a b", true}}},
      {R"(x "a b  )", {{"x", false}, {"a b  ", true}}},
      {R"(a"b c"d e)", {{"ab cd", true}, {"e", false}}},
      {R"("")", {{"", true}}},
      {R"(a "" b)", {{"a", false}, {"", true}, {"b", false}}},
      {R"(*.C")", {{"*.C", true}}},
      {R"("a""b")", {{"ab", true}}},
      {"\"a\tb\"", {{"a\tb", true}}},
      // Backslashes before a double quote, outside a stretch.
      {R"(\"*.C)", {{R"("*.C)", false}}},
      {R"(a\\"b c")", {{R"(a\b c)", true}}},
      {R"(a\\\"b)", {{R"(a\"b)", false}}},
      {R"(\\\\")", {{R"(\\)", true}}},
      // ... and inside one.
      {R"("a\"b")", {{R"(a"b)", true}}},
      {R"("a\\"b)", {{R"(a\b)", true}}},
      {R"("a\\\" b")", {{R"(a\" b)", true}}},
      // Backslashes anywhere else stay as they are.
      {R"(SRC\*.C a\\b)", {{R"(SRC\*.C)", false}, {R"(a\\b)", false}}},
      {R"(a\)", {{R"(a\)", false}}},
      {R"("a\ b\\")", {{R"(a\ b\)", true}}},
      {R"("-w 132" -w 132)", {{"-w 132", true}, {"-w", false}, {"132", false}}},
  };
  for (const SplitCase& c : cases) {
    WordList words = split_command_line("VELLUMIX", c.text);
    // Must hold before words[0] and begin() + 1 are used below.
    ASSERT_FALSE(words.empty()) << c.text;
    EXPECT_EQ(words[0], (Word{"VELLUMIX", false})) << c.text;
    EXPECT_EQ(WordList(words.begin() + 1, words.end()), c.words) << "text: " << c.text;
  }
}

TEST(SplitCommandLine, TakesTheProgramNameWhole) {
  WordList words = split_command_line(R"(C:\my tools\"v" x.EXE)", R"("a)");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], (Word{R"(C:\my tools\"v" x.EXE)", false}));
  EXPECT_EQ(words[1], (Word{"a", true}));
}

}  // namespace
}  // namespace vellumix
