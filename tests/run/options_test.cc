#include "run/options.h"

#include <gtest/gtest.h>

#include <string>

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

ArgumentList typed(std::initializer_list<const char*> texts) {
  ArgumentList args{{"vellumix", false}};
  for (const char* text : texts) args.push_back({text, false});
  return args;
}

TEST(ScanOptions, OptionsAnywhereApplyToAllFiles) {
  OptionScan scan = scan_options(typed({"a.c", "-n", "-p", "b.c", "-w132"}), "-");
  EXPECT_FALSE(scan.settings.number_lines);
  EXPECT_TRUE(scan.settings.pause_per_page);
  EXPECT_EQ(scan.settings.page_width, 132);
  EXPECT_EQ(scan.file_args, (std::vector<std::size_t>{1, 4}));
}

TEST(ScanOptions, WhatIsAnOptionAndWhatIsAFile) {
  struct Case {
    const char* arg;
    bool is_file;
    bool numbered;
    int width;
  } cases[] = {
      {"-n", false, false, 80},  {"-nq", false, false, 80}, {"-N", false, true, 80},
      {"-P", false, true, 80},   {"-W100", false, true, 80}, {"-", false, true, 80},
      {"--x", false, true, 80},  {"-w", false, true, 80},    {"-w 132", false, true, 132},
      {"/n", true, true, 80},    {"/", true, true, 80},      {"", true, true, 80},
      {"132", true, true, 80},   {"n", true, true, 80},
  };
  for (const Case& c : cases) {
    OptionScan scan = scan_options(typed({c.arg}), "-");
    EXPECT_EQ(scan.file_args.size() == 1, c.is_file) << c.arg;
    EXPECT_EQ(scan.settings.number_lines, c.numbered) << c.arg;
    EXPECT_EQ(scan.settings.page_width, c.width) << c.arg;
  }
}

TEST(ScanOptions, LastWidthCountsAndSeparateNumberIsAFile) {
  OptionScan scan = scan_options(typed({"-w200", "-w", "132"}), "-");
  EXPECT_EQ(scan.settings.page_width, 80);
  EXPECT_EQ(scan.file_args, std::vector<std::size_t>{3});
}

TEST(ScanOptions, SlashStartsOptionsWhereItIsASwitchCharacter) {
  OptionScan scan = scan_options(typed({"/n", "/w132", "a.c"}), "-/");
  EXPECT_FALSE(scan.settings.number_lines);
  EXPECT_EQ(scan.settings.page_width, 132);
  EXPECT_EQ(scan.file_args, std::vector<std::size_t>{3});
}

TEST(ScanOptions, NamesFromExpansionAreAlwaysFiles) {
  ArgumentList args = typed({});
  args.push_back({"-n.c", true});
  args.push_back({"-w90.c", true});
  OptionScan scan = scan_options(args, "-");
  EXPECT_TRUE(scan.settings.number_lines);
  EXPECT_EQ(scan.settings.page_width, 80);
  EXPECT_EQ(scan.file_args, (std::vector<std::size_t>{1, 2}));
}

TEST(ScanOptions, DoubleDashEndsTheOptions) {
  OptionScan scan = scan_options(typed({"-n", "a.c", "--", "-w132", "--", "-p", ""}), "-");
  EXPECT_FALSE(scan.settings.number_lines);  // before "--": still an option
  EXPECT_EQ(scan.settings.page_width, 80);
  EXPECT_FALSE(scan.settings.pause_per_page);
  EXPECT_EQ(scan.file_args, (std::vector<std::size_t>{2, 4, 5, 6, 7}));
}

TEST(ScanOptions, DoubleDashFromExpansionIsAFileAndEndsNothing) {
  ArgumentList args = typed({});
  args.push_back({"--", true});
  args.push_back({"-n", false});
  OptionScan scan = scan_options(args, "-");
  EXPECT_FALSE(scan.settings.number_lines);
  EXPECT_EQ(scan.file_args, std::vector<std::size_t>{1});
}

TEST(FindRequest, HelpAndVersionOnlyAsTypedWholeArgumentsBeforeDoubleDash) {
  struct Case {
    std::initializer_list<const char*> args;
    Request request;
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
      {{"--help=all"}, Request::print},
      {{"--HELP"}, Request::print},
      {{"-help"}, Request::print},
      {{"--versions"}, Request::print},
      {{"-", "--help"}, Request::help},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* arg : c.args) shown += std::string(arg) + " ";
    EXPECT_EQ(find_request(typed(c.args)), c.request) << shown;
  }
}

TEST(FindRequest, NamesFromExpansionNeverAsk) {
  ArgumentList args = typed({});
  args.push_back({"--help", true});
  args.push_back({"--version", true});
  EXPECT_EQ(find_request(args), Request::print);
  args = typed({});
  args.push_back({"--", true});  // not an end of options either
  args.push_back({"--version", false});
  EXPECT_EQ(find_request(args), Request::version);
}

TEST(FindRequest, ProgramNameIsNeverExamined) {
  ArgumentList args{{"--help", false}};
  EXPECT_EQ(find_request(args), Request::print);
}

TEST(ScanOptions, ProgramNameIsNeverExamined) {
  OptionScan scan = scan_options(typed({}), "-");
  EXPECT_TRUE(scan.file_args.empty());
  ArgumentList args{{"-n", false}};
  EXPECT_TRUE(scan_options(args, "-").settings.number_lines);
}

}  // namespace
}  // namespace vellumix
