// Command lines of extreme size through the splitter and the expansion:
// a word of 1 MiB, 1 MiB of backslashes, half a million words. Only the
// results are checked; how long they take is for the benchmarks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "args/expand.h"
#include "args/split.h"
#include "tests/support/fakes.h"

namespace vellumix {
namespace {

constexpr std::size_t MiB = 1 << 20;

TEST(HostileArguments, SplitterTakesMegabyteWords) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> words;
    bool quoted;
  };
  const std::string letters(MiB, 'a');
  // An even run of backslashes before a double quote halves and the quote opens a stretch: 1048576
  // give 524288, and the x lands in an unclosed stretch, so the word is quoted. The last case has
  // 524288 + 1 backslashes, an odd run: 262144 remain and the quote is an ordinary character,
  // which leaves the word unquoted. With no quote after it, a run keeps its full length.
  const Case cases[] = {
      {"one word", letters, {letters}, false},
      {"one stretch with blanks", "\"" + std::string(MiB, ' ') + "\"", {std::string(MiB, ' ')}, true},
      {"backslashes before a quote", std::string(MiB, '\\') + "\"x", {std::string(MiB / 2, '\\') + "x"},
       true},
      {"backslashes alone", std::string(MiB, '\\'), {std::string(MiB, '\\')}, false},
      {"literal quotes", std::string(MiB / 2, '\\') + "\\\"", {std::string(MiB / 4, '\\') + "\""},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WordList words = split_command_line("V", c.text);
    // Word 0 is the program name, hence the extra one; a wrong count must stop here, before the
    // loop indexes past the end.
    ASSERT_EQ(words.size(), c.words.size() + 1);
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      // Compared inside EXPECT_TRUE because EXPECT_EQ would print both megabyte strings on a
      // failure.
      EXPECT_TRUE(words[i + 1].text == c.words[i]) << "word " << i + 1 << " differs";
      EXPECT_EQ(words[i + 1].quoted, c.quoted);
    }
  }
}

TEST(HostileArguments, SplitterTakesHalfAMillionWords) {
  std::string text;
  for (int i = 0; i < 512 * 1024; ++i) text += i % 2 ? "b\t" : "a ";
  WordList words = split_command_line("V", text);
  ASSERT_EQ(words.size(), 512u * 1024 + 1);
  for (std::size_t i = 1; i < words.size(); ++i) {
    // Word 1 comes from i = 0, so odd positions hold "a". The tab after the last "b" adds no word.
    ASSERT_EQ(words[i].text, i % 2 ? "a" : "b") << "word " << i;
  }
}

TEST(HostileArguments, ExpansionTakesMegabytePatterns) {
  const std::string directory = std::string(MiB, 'd') + "/";
  WordList words = {{"V", false}, {directory + "*.c", false}, {std::string(MiB, '?'), false}};
  testing::FakeSearch search;  // first finding nothing, then two names for every pattern
  ArgumentList kept = expand_split_words(words, search);
  // A pattern that finds nothing stays as a plain argument with its text unchanged.
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_TRUE(kept[1].text == words[1].text && !kept[1].from_expansion);
  EXPECT_TRUE(kept[2].text == words[2].text && !kept[2].from_expansion);

  search.others = {"z.c", "a.c"};
  ArgumentList found = expand_split_words(words, search);
  // The program name plus two names for each of two patterns gives 5. The names are expected as
  // a.c, z.c although the search was handed z.c first, and only the pattern with a directory puts
  // it before them.
  ASSERT_EQ(found.size(), 5u);
  EXPECT_TRUE(found[1].text == directory + "a.c" && found[1].from_expansion);
  EXPECT_TRUE(found[2].text == directory + "z.c" && found[2].from_expansion);
  EXPECT_EQ(found[3].text, "a.c");
  EXPECT_EQ(found[4].text, "z.c");
}

}  // namespace
}  // namespace vellumix
