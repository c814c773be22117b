#include "args/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fakes.h"

namespace vellumix {
namespace {

struct NameCase {
  const char* line;
  const char* name;
  const char* arguments;
};

TEST(SplitOffProgramName, EndsAtTheFirstBlankOutsideDoubleQuotes) {
  const NameCase cases[] = {
      {"", "", ""},
      {"vellumix", "vellumix", ""},
      {"vellumix -n a.c", "vellumix", " -n a.c"},
      {"vellumix\t*.C", "vellumix", "\t*.C"},
      {R"("C:\Program Files\vellumix.exe" -n)", R"("C:\Program Files\vellumix.exe")", " -n"},
      {R"("C:\Program Files\vellumix.exe"-n)", R"("C:\Program Files\vellumix.exe"-n)", ""},
      {R"(C:\"Program Files"\vx.exe a)", R"(C:\"Program Files"\vx.exe)", " a"},
      {R"(C:\tools\vx.exe "a b")", R"(C:\tools\vx.exe)", R"( "a b")"},
      {R"("unclosed name a b)", R"("unclosed name a b)", ""},
  };
  for (const NameCase& c : cases) {
    CommandLineParts parts = split_off_program_name(c.line);
    EXPECT_EQ(parts.program_name, c.name) << c.line;
    EXPECT_EQ(parts.arguments, c.arguments) << c.line;
  }
}

// The name is entry 0 whole, its backslashes and quotes never read as the
// argument text's are; only the argument text is split and expanded.
TEST(ArgumentsFromCommandLine, NameWholeThenSplitAndExpandedArguments) {
  testing::FakeSearch search;
  search.answers = {{"SRC\\*.C", {"B.C", "A.C"}}};
  ArgumentList args = arguments_from_command_line(
      R"("C:\My Tools\vx.exe" /n SRC\*.C "*.C" \"x "" "a b)", search);
  std::vector<std::string> texts;
  std::vector<bool> expanded;
  for (const Argument& arg : args) {
    texts.push_back(arg.text);
    expanded.push_back(arg.from_expansion);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{R"(C:\My Tools\vx.exe)", "/n", "SRC\\A.C",
                                             "SRC\\B.C", "*.C", "\"x", "", "a b"}));
  EXPECT_EQ(expanded, (std::vector<bool>{false, false, true, true, false, false, false, false}));
  EXPECT_EQ(search.asked, (std::vector<std::string>{"SRC\\*.C"}));
}

}  // namespace
}  // namespace vellumix
