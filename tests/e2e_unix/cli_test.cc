// --help and --version answer on standard output and touch nothing else;
// "--" ends the options so that names beginning with "-" can be printed.

#include <string>
#include <vector>

#include "sandbox.h"

namespace e2e {
namespace {

const char kVersion[] = "vellumix 2.01\n";
const char kSmallC[] = "int x;\n\tint y;\n";

using CliTest = Sandbox;

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The printer is never opened: with a printer that cannot be opened the
// status stays 0, and neither the printer file nor ./lpt1 appears.
TEST_F(CliTest, HelpAndVersionAnswerBeforeThePrinterIsOpened) {
  struct Case {
    std::vector<std::string> args;
    bool help;
  };
  write_file("a.c", kSmallC);
  const Case cases[] = {
      {{"--help"}, true},
      {{"a.c", "-n", "--help"}, true},
      {{"--help", "--version"}, true},
      {{"--version"}, false},
      {{"-w132", "a.c", "--version", "--help"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    for (const char* printer : {"printer.out", "", "no/such/dir/printer.out"}) {
      Command command = this->command(c.args);
      for (std::string& entry : command.env) {
        if (starts_with(entry, "VELLUMIX_PRINTER=")) entry = "VELLUMIX_PRINTER=" + std::string(printer);
      }
      Outcome outcome = e2e::run(command);
      EXPECT_EQ(outcome.exit_status, 0) << printer;
      EXPECT_EQ(outcome.err, "") << printer;
      if (c.help) {
        EXPECT_TRUE(starts_with(outcome.out, fixture_text("usage.txt"))) << outcome.out;
        EXPECT_NE(outcome.out.find("VELLUMIX_PRINTER"), std::string::npos);
      } else {
        EXPECT_EQ(outcome.out, kVersion);
      }
      EXPECT_FALSE(exists("printer.out"));
      EXPECT_FALSE(exists("lpt1"));
    }
  }
}

// Whatever follows "--" is a file, also "--help" and what looks like an
// option; options before it still apply.
TEST_F(CliTest, DoubleDashEndsTheOptions) {
  struct Case {
    std::vector<std::string> args;
    Layout layout;
    int status;
    std::string errors;  // after the banner
  };
  write_file("-n.c", kSmallC);
  write_file("--help", "help\n");
  const Case cases[] = {
      {{"--", "-n.c", "--help"}, {80, true}, 0, ""},
      {{"-w132", "--", "-n.c", "--help"}, {132, true}, 0, ""},
      {{"--", "-n.c", "--help", "-n", "--"}, {80, true}, 2,
       cannot_open("-N", "-n", kNoSuchFile) + cannot_open("--", "--", kNoSuchFile)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_EQ(outcome.out, announcement("-N.C") + announcement("--HELP"));
    EXPECT_TRUE(BannerThen(outcome.err, c.errors));
    std::string printed = printer();
    std::vector<PrintedFile> files = {{"-N.C", 4, kSmallC}, {"--HELP", 8, "help\n"}};
    EXPECT_TRUE(SameBytes(printed, expected(files, c.layout, printed, outcome)));
  }
}

}  // namespace
}  // namespace e2e
