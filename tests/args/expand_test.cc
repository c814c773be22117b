// The wildcard expansion's own rules, over a directory search that answers
// from a table.
#include "args/expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fakes.h"
#include "tests/support/argument_lists.h"

namespace vellumix {
namespace {

using testing::FakeSearch;

using testing::expand_shell;
using testing::marks;
using testing::texts;

// One word through the shell-word rules. expected empty: passed on as typed.
struct ShellCase {
  const char* word;
  const char* searched;  // the pattern handed to the search, or nullptr
  std::vector<std::string> expected;
};

TEST(ExpandShellWords, PrefixAndWhenToSearch) {
  FakeSearch search;
  search.answers = {{"*.c", {"b.c", "a.c"}},
                    {"sub/*.c", {"b.c", "a.c"}},
                    {"/*.c", {"a.c"}},
                    {"a//b/x?", {"x1"}},
                    {"a\\*.c", {"a\\b.c"}},
                    {"x:*.c", {"x:a.c"}},
                    {"-n*", {"-n.c"}},
                    {"sub/*", {".", ".."}}};
  search.existing = {"lit*.c"};
  const ShellCase cases[] = {
      {"plain.c", nullptr, {}},
      {"-w132", nullptr, {}},
      {"lit*.c", nullptr, {}},       // an existing name is taken as typed
      {"src*/x.c", nullptr, {}},     // a wildcard before a "/"
      {"*/", nullptr, {}},
      {"*.c", "*.c", {"a.c", "b.c"}},
      {"sub/*.c", "sub/*.c", {"sub/a.c", "sub/b.c"}},
      {"/*.c", "/*.c", {"/a.c"}},
      {"a//b/x?", "a//b/x?", {"a//b/x1"}},
      {"a\\*.c", "a\\*.c", {"a\\b.c"}},  // a backslash is no separator
      {"x:*.c", "x:*.c", {"x:a.c"}},     // nor is a colon
      {"-n*", "-n*", {"-n.c"}},
      {"sub/*", "sub/*", {}},            // only "." and ".."
      {"none*", "none*", {}},
  };
  for (const ShellCase& c : cases) {
    search.asked.clear();
    ArgumentList args = expand_shell({c.word}, search);
    std::vector<std::string> want = c.expected.empty() ? std::vector<std::string>{c.word} : c.expected;
    EXPECT_EQ(texts(args), want) << c.word;
    EXPECT_EQ(marks(args), std::vector<bool>(want.size(), !c.expected.empty())) << c.word;
    std::vector<std::string> asked;
    if (c.searched) asked.push_back(c.searched);
    EXPECT_EQ(search.asked, asked) << c.word;
  }
}

TEST(ExpandShellWords, SortsByUnsignedBytesAndKeepsWordOrderAndDuplicates) {
  FakeSearch search;
  search.answers = {{"*", {"b", "\xe9", "ab", "a b", "B", "_x", "1", "a", ".."}},
                    {"*.h", {"z.h", "y.h"}}};
  ArgumentList args = expand_shell({"*.h", "-n", "*", "*.h"}, search);
  EXPECT_EQ(texts(args), (std::vector<std::string>{"y.h", "z.h", "-n", "1", "B", "_x", "a", "a b",
                                                   "ab", "b", "\xe9", "y.h", "z.h"}));
  EXPECT_FALSE(args[3].from_expansion);  // the typed -n stays an option
}

TEST(ExpandShellWords, PassesTheProgramNameOnUntouched) {
  FakeSearch search;
  search.answers = {{"v*", {"vx"}}};
  ArgumentList args = expand_shell_words(1, std::vector<const char*>{"v*"}.data(), search);
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0].text, "v*");
  EXPECT_FALSE(args[0].from_expansion);
  EXPECT_TRUE(search.asked.empty());
}

// One word through the rules for words split from a command-line text.
struct SplitWordCase {
  Word word;
  const char* searched;
  std::vector<std::string> expected;  // empty: passed on as typed
};

TEST(ExpandSplitWords, QuotedWordsPrefixesAndDrives) {
  FakeSearch search;
  const std::vector<std::string> found = {"B.C", "A.C"};
  for (const char* p : {"*.C", "SRC\\*.C", "SRC/*.C", "B:*.C", "\\*.C", "B:\\X\\*.C", "\"*.C", "-W*"}) {
    search.answers[p] = found;
  }
  search.answers["SUB\\*"] = {".", ".."};
  const SplitWordCase cases[] = {
      {{"*.C", true}, nullptr, {}},
      {{"", true}, nullptr, {}},
      {{"MAIN.C", false}, nullptr, {}},
      {{"*.C", false}, "*.C", {"A.C", "B.C"}},
      {{"SRC\\*.C", false}, "SRC\\*.C", {"SRC\\A.C", "SRC\\B.C"}},
      {{"SRC/*.C", false}, "SRC/*.C", {"SRC/A.C", "SRC/B.C"}},
      {{"B:*.C", false}, "B:*.C", {"B:A.C", "B:B.C"}},
      {{"\\*.C", false}, "\\*.C", {"\\A.C", "\\B.C"}},
      {{"B:\\X\\*.C", false}, "B:\\X\\*.C", {"B:\\X\\A.C", "B:\\X\\B.C"}},
      {{"\"*.C", false}, "\"*.C", {"A.C", "B.C"}},
      {{"-W*", false}, "-W*", {"A.C", "B.C"}},
      {{"AB:*.C", false}, nullptr, {}},
      {{":*.C", false}, nullptr, {}},
      {{"X\\Y:*.C", false}, nullptr, {}},
      {{"SUB\\*", false}, "SUB\\*", {}},
      {{"NONE?", false}, "NONE?", {}},
  };
  for (const SplitWordCase& c : cases) {
    search.asked.clear();
    ArgumentList args = expand_split_words({Word{"VELLUMIX", false}, c.word}, search);
    std::vector<std::string> want =
        c.expected.empty() ? std::vector<std::string>{c.word.text} : c.expected;
    EXPECT_EQ(texts(args), want) << c.word.text;
    EXPECT_EQ(marks(args), std::vector<bool>(want.size(), !c.expected.empty())) << c.word.text;
    std::vector<std::string> asked;
    if (c.searched) asked.push_back(c.searched);
    EXPECT_EQ(search.asked, asked) << c.word.text;
  }
}

TEST(ExpandSplitWords, ExpandsWordZeroToo) {
  FakeSearch search;
  search.answers = {{"V*", {"VB", "VA"}}};
  ArgumentList args = expand_split_words(split_command_line("V*", "x \"V*\""), search);
  EXPECT_EQ(texts(args, 0), (std::vector<std::string>{"VA", "VB", "x", "V*"}));
}

}  // namespace
}  // namespace vellumix
