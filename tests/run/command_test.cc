#include "run/command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ports/errors.h"
#include "tests/support/argument_lists.h"

namespace vellumix {
namespace {

TEST(ParseWidth, ReadsAndLimitsTheNumber) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"", 80},          {"132", 132},      {"132x", 132},     {"1000", 500},
      {"40", 80},        {"-5", 80},        {"+90", 90},       {" \t 100", 100},
      {"80", 80},        {"500", 500},      {"501", 500},      {"79", 80},
      {"65636", 500},    {"70000", 500},    {"40000", 500},    {"99999999999", 500},
      {"-99999999999", 80}, {"x132", 80},   {"- 132", 80},     {"+-132", 80},
      {"0132", 132},     {"12 3", 80},      {"000000000000000000000000200", 200},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_width(c.text), c.width) << '"' << c.text << '"';
}

using testing::typed;

// The file arguments of a command line read with "-" as the switch.
std::vector<std::string> files_of(const Command& command) {
  return testing::texts(command.files, 0);
}

TEST(LetterOptions, OptionsAnywhereApplyToAllFiles) {
  Command scan = read_command(typed({"a.c", "-n", "-p", "b.c", "-w132"}), "-");
  EXPECT_FALSE(scan.settings.number_lines);
  EXPECT_TRUE(scan.settings.pause_per_page);
  EXPECT_EQ(scan.settings.page_width, 132);
  EXPECT_EQ(files_of(scan), (std::vector<std::string>{"a.c", "b.c"}));
}

TEST(LetterOptions, WhatIsAnOptionAndWhatIsAFile) {
  struct Case {
    const char* arg;
    bool is_file;
    bool numbered;
    int width;
  } cases[] = {
      {"-n", false, false, 80},  {"-nq", false, false, 80}, {"-N", false, true, 80},
      {"-P", false, true, 80},   {"-W100", false, true, 80}, {"-", true, true, 80},
      {"--quiet", false, true, 80},  {"-w", false, true, 80},    {"-w 132", false, true, 132},
      {"/n", true, true, 80},    {"/", true, true, 80},      {"", true, true, 80},
      {"132", true, true, 80},   {"n", true, true, 80},
  };
  for (const Case& c : cases) {
    Command scan = read_command(typed({c.arg}), "-");
    EXPECT_EQ(scan.files.size() == 1, c.is_file) << c.arg;
    EXPECT_EQ(scan.settings.number_lines, c.numbered) << c.arg;
    EXPECT_EQ(scan.settings.page_width, c.width) << c.arg;
  }
}

// A typed "-" alone is the file that names standard input, after "--"
// too; a "-" the wildcard expansion made is a file named "-", and so is
// "./-".
TEST(LetterOptions, ALoneDashNamesStandardInput) {
  ArgumentList args = typed({"-", "./-", "--", "-"});
  args.push_back(Argument{"-", true});
  const Command scan = read_command(args, "-");
  ASSERT_EQ(scan.files.size(), 4u);
  EXPECT_TRUE(is_standard_input(scan.files[0]));
  EXPECT_FALSE(is_standard_input(scan.files[1]));
  EXPECT_TRUE(is_standard_input(scan.files[2]));
  EXPECT_FALSE(is_standard_input(scan.files[3]));
  EXPECT_FALSE(is_standard_input(Argument{"--", false}));
}

TEST(LetterOptions, LastWidthCountsAndSeparateNumberIsAFile) {
  Command scan = read_command(typed({"-w200", "-w", "132"}), "-");
  EXPECT_EQ(scan.settings.page_width, 80);
  EXPECT_EQ(files_of(scan), std::vector<std::string>{"132"});
}

TEST(LetterOptions, SlashStartsOptionsWhereItIsASwitchCharacter) {
  Command scan = read_command(typed({"/n", "/w132", "a.c"}), "-/");
  EXPECT_FALSE(scan.settings.number_lines);
  EXPECT_EQ(scan.settings.page_width, 132);
  EXPECT_EQ(files_of(scan), std::vector<std::string>{"a.c"});
}

TEST(LetterOptions, NamesFromExpansionAreAlwaysFiles) {
  ArgumentList args = typed({});
  args.push_back({"-n.c", true});
  args.push_back({"-w90.c", true});
  Command scan = read_command(args, "-");
  EXPECT_TRUE(scan.settings.number_lines);
  EXPECT_EQ(scan.settings.page_width, 80);
  EXPECT_EQ(files_of(scan), (std::vector<std::string>{"-n.c", "-w90.c"}));
  EXPECT_TRUE(scan.files[0].from_expansion);
}

TEST(LetterOptions, DoubleDashEndsTheOptions) {
  Command scan = read_command(typed({"-n", "a.c", "--", "-w132", "--", "-p", ""}), "-");
  EXPECT_FALSE(scan.settings.number_lines);  // before "--": still an option
  EXPECT_EQ(scan.settings.page_width, 80);
  EXPECT_FALSE(scan.settings.pause_per_page);
  EXPECT_EQ(files_of(scan), (std::vector<std::string>{"a.c", "-w132", "--", "-p", ""}));
}

TEST(LetterOptions, DoubleDashFromExpansionIsAFileAndEndsNothing) {
  ArgumentList args = typed({});
  args.push_back({"--", true});
  args.push_back({"-n", false});
  Command scan = read_command(args, "-");
  EXPECT_FALSE(scan.settings.number_lines);
  EXPECT_EQ(files_of(scan), std::vector<std::string>{"--"});
}

// What a line asks for; nullopt where it is refused as a wrong option.
std::optional<Request> request_of(const ArgumentList& args) {
  try {
    return read_command(args, "-").request;
  } catch (const RunRefusal&) {
    return std::nullopt;
  }
}

TEST(Request, HelpAndVersionOnlyAsTypedWholeArgumentsBeforeDoubleDash) {
  struct Case {
    std::initializer_list<const char*> args;
    std::optional<Request> request;
  } cases[] = {
      {{}, Request::print},
      {{"a.c", "-n"}, Request::print},
      {{"--help"}, Request::help},
      {{"--version"}, Request::version},
      {{"a.c", "-n", "--help"}, Request::help},  // anywhere, like options
      {{"--version", "--help"}, Request::version},  // the first one wins
      {{"--help", "--version"}, Request::help},
      {{"--", "--help"}, Request::print},  // a file named --help
      {{"a.c", "--", "--version"}, Request::print},
      {{"--help=all"}, std::nullopt},
      {{"--HELP"}, std::nullopt},
      {{"-help"}, Request::print},
      {{"--versions"}, std::nullopt},
      {{"-", "--help"}, Request::help},
      // A wrong option before or after still lets help and version answer.
      {{"--bogus", "--help"}, Request::help},
      {{"--tabs=0", "--version", "--frob"}, Request::version},
      {{"--bogus", "--", "--help"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* arg : c.args) shown += std::string(arg) + " ";
    EXPECT_EQ(request_of(typed(c.args)), c.request) << shown;
  }
}

TEST(Request, NamesFromExpansionNeverAsk) {
  ArgumentList args = typed({});
  args.push_back({"--help", true});
  args.push_back({"--version", true});
  EXPECT_EQ(request_of(args), Request::print);
  args = typed({});
  args.push_back({"--", true});  // not an end of options either
  args.push_back({"--version", false});
  EXPECT_EQ(request_of(args), Request::version);
}

TEST(Command, ProgramNameIsNeverExamined) {
  ArgumentList args{{"--help", false}};
  EXPECT_EQ(request_of(args), Request::print);
  EXPECT_TRUE(read_command(args, "-").bare);
  args = {{"-n", false}};
  EXPECT_TRUE(read_command(args, "-").settings.number_lines);
  EXPECT_FALSE(read_command(typed({"--"}), "-").bare);
  EXPECT_TRUE(read_command(typed({"--"}), "-").files.empty());
}

// The long options that shape the listing land in its settings, beside the
// letter ones, in the same pass.
TEST(Command, LongAndLetterOptionsMakeOneSettings) {
  Command command = read_command(
      typed({"-n", "--tabs=3", "a.c", "--title=T", "-w132", "--encoding=cp437", "b.c"}), "-");
  EXPECT_FALSE(command.settings.number_lines);
  EXPECT_EQ(command.settings.page_width, 132);
  EXPECT_EQ(command.settings.tab_width, 3);
  EXPECT_EQ(command.settings.title, "T");
  EXPECT_EQ(command.settings.encoding, Encoding::cp437);
  EXPECT_TRUE(command.options.encoding_chosen);
  EXPECT_EQ(files_of(command), (std::vector<std::string>{"a.c", "b.c"}));
}

}  // namespace
}  // namespace vellumix
