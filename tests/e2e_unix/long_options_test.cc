// The long options as users type them: what each does to the printer bytes
// and to the console, the usage errors, the last of two counting, and where
// a "--name" stops being an option (after "--", from the program's own
// wildcard expansion, in a file list).

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "sandbox.h"

namespace e2e {
namespace {

using LongOptionsTest = Sandbox;

const char kEarlier[] = "an earlier listing\n";
const char kSmallC[] = "int x;\n\tint y;\n";

// Lines whose tabs stand at every column 0..33 (so at every remainder for
// every spacing up to 32), tabs in a row, a tab at the end, and a longest
// piece made of tabs only.
std::string tabbed_text() {
  std::string text;
  for (int column = 0; column <= 33; ++column) text += std::string(column, 'x') + "\t|\n";
  text += "\t\t\ta\tbc\tdef\t\n";
  text += std::string(499, '\t') + "\n";
  return text;
}

std::string nul_joined(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += name + '\0';
  return list;
}

std::string upper_cased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The "Now printing" lines of the files, in order; they show the title.
std::string announcements(const std::vector<PrintedFile>& files) {
  std::string out;
  for (const PrintedFile& file : files) out += announcement(file.title);
  return out;
}

// The command with VELLUMIX_PRINTER set to `value`, or removed for nullopt.
Command with_printer_setting(Command command, const std::optional<std::string>& value) {
  std::vector<std::string> env;
  for (const std::string& entry : command.env) {
    if (entry.compare(0, 17, "VELLUMIX_PRINTER=") != 0) env.push_back(entry);
  }
  if (value) env.push_back("VELLUMIX_PRINTER=" + *value);
  command.env = env;
  return command;
}

// The listing with every "Printed on" stamp replaced by the same text.
std::string without_stamps(const std::string& listing) {
  static const std::regex stamp("Printed on \\d\\d/\\d\\d/\\d\\d at \\d\\d:\\d\\d:\\d\\d\r\n");
  return std::regex_replace(listing, stamp, "Printed on <stamps>\r\n");
}

// --tabs=N sets the spacing of every file whatever its extension, wherever
// it stands before "--"; without it the extension decides. The column of a
// tab counts the expanded text only, not the line number in front of it.
TEST_F(LongOptionsTest, TabsSetsTheSpacingOfEveryFile) {
  struct Case {
    std::vector<std::string> options;
    std::vector<int> widths;  // for a.c, b.asm, c.txt, d
    Layout layout;
  };
  const std::string text = tabbed_text();
  for (const char* name : {"a.c", "b.asm", "c.txt", "d"}) write_file(name, text);
  const Case cases[] = {
      {{}, {4, 6, 8, 8}, {}},
      {{"--tabs=1"}, {1, 1, 1, 1}, {}},
      {{"--tabs=3"}, {3, 3, 3, 3}, {}},
      {{"--tabs=8"}, {8, 8, 8, 8}, {}},
      {{"--tabs=31"}, {31, 31, 31, 31}, {}},
      {{"--tabs=32"}, {32, 32, 32, 32}, {}},
      {{"-n", "--tabs=5"}, {5, 5, 5, 5}, {80, false}},
      {{"-w132", "--tabs=6"}, {6, 6, 6, 6}, {132, true}},
  };
  for (const Case& c : cases) {
    for (bool option_last : {false, true}) {
      std::vector<std::string> args = {"a.c", "b.asm", "c.txt", "d"};
      args.insert(option_last ? args.end() : args.begin(), c.options.begin(), c.options.end());
      SCOPED_TRACE(::testing::PrintToString(args));
      Outcome outcome = run(args);
      std::vector<PrintedFile> files = {{"A.C", c.widths[0], text},
                                        {"B.ASM", c.widths[1], text},
                                        {"C.TXT", c.widths[2], text},
                                        {"D", c.widths[3], text}};
      EXPECT_EQ(outcome.exit_status, 0);
      EXPECT_EQ(outcome.out, announcements(files));
      EXPECT_TRUE(BannerThen(outcome.err, ""));
      std::string printed = printer();
      EXPECT_TRUE(SameBytes(printed, expected(files, c.layout, printed, outcome)));
    }
  }
}

// A wrong long option stops the run before anything happens: one line on
// standard error that quotes the argument, no banner, no printer opened
// (neither the one set nor ./lpt1 nor the one the line names), status 2.
TEST_F(LongOptionsTest, UsageErrorsNameTheArgumentAndOpenNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string wrong;  // the argument the message must quote
  };
  write_file("a.c", kSmallC);
  const Case cases[] = {
      {{"--tabs=0", "a.c"}, "--tabs=0"},
      {{"--tabs=33", "a.c"}, "--tabs=33"},
      {{"--tabs=x", "a.c"}, "--tabs=x"},
      {{"--tabs=4x", "a.c"}, "--tabs=4x"},
      {{"--tabs=-4", "a.c"}, "--tabs=-4"},
      {{"--tabs= 4", "a.c"}, "--tabs= 4"},
      {{"--tabs=", "a.c"}, "--tabs="},
      {{"--tabs", "a.c"}, "--tabs"},
      {{"--printer", "a.c"}, "--printer"},
      {{"--printer=", "a.c"}, "--printer="},
      {{"--files0-from", "a.c"}, "--files0-from"},
      {{"--files0-from=", "a.c"}, "--files0-from="},
      {{"--quiet=1", "a.c"}, "--quiet=1"},
      {{"--quiet=", "a.c"}, "--quiet="},
      {{"--help=yes", "a.c"}, "--help=yes"},
      {{"--bogus", "a.c"}, "--bogus"},
      {{"--Quiet", "a.c"}, "--Quiet"},
      {{"--tab=4", "a.c"}, "--tab=4"},
      {{"---quiet", "a.c"}, "---quiet"},
      {{"--printers=other.out", "a.c"}, "--printers=other.out"},
      // After good options, files and a missing file; before a "--".
      {{"a.c", "--printer=other.out", "--quiet", "missing.c", "--tabs=99"}, "--tabs=99"},
      {{"--bogus=1", "a.c", "--tabs=4"}, "--bogus=1"},
      {{"--tabs=0", "--", "a.c"}, "--tabs=0"},
      {{"-n", "--printer=-", "--files0-from=-", "--tabs=2", "--quiet", "--quiet=no"}, "--quiet=no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    for (bool printer_set : {true, false}) {
      write_file("printer.out", kEarlier);
      Command command = this->command(c.args);
      if (!printer_set) command = with_printer_setting(command, std::nullopt);
      command.stdin_bytes = nul_joined({"a.c"});  // for "--files0-from=-"
      Outcome outcome = e2e::run(command);
      EXPECT_EQ(outcome.exit_status, 2);
      EXPECT_EQ(outcome.out, "");
      const std::string& err = outcome.err;
      EXPECT_EQ(err.compare(0, 10, "vellumix: "), 0) << err;
      EXPECT_NE(err.find("\"" + c.wrong + "\""), std::string::npos) << err;
      const std::string end = "(see vellumix --help)\n";
      EXPECT_TRUE(err.size() > end.size() &&
                  err.compare(err.size() - end.size(), end.size(), end) == 0)
          << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << err;
      EXPECT_EQ(printer(), kEarlier);
      EXPECT_FALSE(exists("lpt1"));
      EXPECT_FALSE(exists("other.out"));
    }
  }
}

// Of an option given twice the last counts; the one before it has no
// effect at all (its printer is not created, its list not opened).
TEST_F(LongOptionsTest, TheLastOfTwoCounts) {
  struct Case {
    std::vector<std::string> args;
    std::string printed_to;  // a file of the sandbox, or "-" for standard output
    int tab_width;
    std::vector<std::string> absent;
  };
  write_file("a.c", tabbed_text());
  write_file("list", nul_joined({"a.c"}));
  const Case cases[] = {
      {{"--tabs=3", "a.c", "--tabs=5"}, "printer.out", 5, {}},
      {{"--tabs=5", "--tabs=3", "a.c"}, "printer.out", 3, {}},
      {{"--printer=one.out", "a.c", "--printer=two.out"}, "two.out", 4, {"one.out", "printer.out"}},
      {{"--printer=-", "a.c", "--printer=two.out"}, "two.out", 4, {"printer.out"}},
      {{"--printer=one.out", "a.c", "--printer=-"}, "-", 4, {"one.out", "printer.out"}},
      {{"--files0-from=nolist", "--files0-from=list"}, "printer.out", 4, {}},
      {{"--files0-from=list", "--quiet", "--quiet", "--tabs=9", "--tabs=2"}, "printer.out", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::error_code ignored;
    for (const char* name : {"printer.out", "one.out", "two.out"}) {
      std::filesystem::remove(path(name), ignored);
    }
    Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    std::vector<PrintedFile> files = {{"A.C", c.tab_width, tabbed_text()}};
    bool quiet = std::find(c.args.begin(), c.args.end(), "--quiet") != c.args.end();
    std::string printed;
    if (c.printed_to == "-") {
      printed = outcome.out;
      EXPECT_TRUE(BannerThen(outcome.err, announcements(files)));
    } else {
      printed = read_file(path(c.printed_to));
      EXPECT_EQ(outcome.out, quiet ? "" : announcements(files));
      if (quiet) {
        EXPECT_EQ(outcome.err, "");
      } else {
        EXPECT_TRUE(BannerThen(outcome.err, ""));
      }
    }
    EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
    for (const std::string& name : c.absent) EXPECT_FALSE(exists(name)) << name;
  }
}

// --quiet leaves out the banner and the "Now printing" lines only: error
// lines, the pause prompt and the statuses stay.
TEST_F(LongOptionsTest, QuietDropsOnlyTheBannerAndTheAnnouncements) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
    bool printed;  // a.c reached the printer
  };
  write_file("a.c", kSmallC);
  const std::string prompt = "Press any key to print next page....\n";
  const Case cases[] = {
      {{"--quiet", "a.c"}, 0, "", true},
      {{"a.c", "missing.c", "--quiet"},
       2,
       cannot_open("MISSING.C", "missing.c", kNoSuchFile),
       true},
      {{"--quiet", "-p", "a.c"}, 0, prompt, true},
      {{"--quiet", "--printer=no/such/dir/p", "a.c"},
       1,
       printer_open_failed("no/such/dir/p", "No such file or directory"),
       false},
      {{"--quiet", "--files0-from=nolist", "a.c"},
       2,
       "vellumix: cannot open the file list \"nolist\"\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    write_file("printer.out", kEarlier);
    Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
    std::string printed = printer();
    if (c.printed) {
      EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, kSmallC}}, {}, printed, outcome)));
    } else {
      EXPECT_EQ(printed, kEarlier);
    }
  }
}

// With the printer "-" standard output carries the listing alone, the very
// bytes a file printer gets; the "Now printing" lines move to standard
// error, in order among the errors and prompts there.
TEST_F(LongOptionsTest, PrinterDashGivesStandardOutputTheListingAlone) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> setting;  // VELLUMIX_PRINTER
    std::string err;                     // after the banner, if any
    bool quiet;
  };
  const std::string two_pages = "\tint a;\n" + lines_text(59);
  write_file("a.c", two_pages);
  write_file("b.asm", "\tmov ax,bx\r\n");
  const std::string missed = cannot_open("MISSING.C", "missing.c", kNoSuchFile);
  const std::string prompt = "Press any key to print next page....\n";
  const std::vector<std::string> names = {"a.c", "missing.c", "b.asm"};
  const std::string in_order = announcement("A.C") + missed + announcement("B.ASM");
  const Case cases[] = {
      {{"--printer=-"}, printer_path(), in_order, false},
      {{"--printer=-"}, std::nullopt, in_order, false},
      {{}, std::string("-"), in_order, false},
      {{"-p", "--printer=-"},
       printer_path(),
       announcement("A.C") + prompt + prompt + missed + announcement("B.ASM") + prompt,
       false},
      {{"--quiet", "--printer=-"}, printer_path(), missed, true},
  };
  std::vector<PrintedFile> files = {{"A.C", 4, two_pages}, {"B.ASM", 6, "\tmov ax,bx\r\n"}};

  // The same files to a file printer.
  Outcome to_file = run(names);
  EXPECT_EQ(to_file.exit_status, 2);
  EXPECT_EQ(to_file.out, announcements(files));
  EXPECT_TRUE(BannerThen(to_file.err, missed));
  const std::string file_bytes = printer();
  EXPECT_TRUE(SameBytes(file_bytes, expected(files, {}, file_bytes, to_file)));
  std::filesystem::remove(printer_path());

  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), names.begin(), names.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    Outcome outcome = e2e::run(with_printer_setting(command(args), c.setting));
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_TRUE(SameBytes(outcome.out, expected(files, {}, outcome.out, outcome)));
    EXPECT_TRUE(SameBytes(without_stamps(outcome.out), without_stamps(file_bytes)));
    if (c.quiet) {
      EXPECT_EQ(outcome.err, c.err);
    } else {
      EXPECT_TRUE(BannerThen(outcome.err, c.err));
    }
    EXPECT_FALSE(exists("printer.out"));
    EXPECT_FALSE(exists("lpt1"));
  }
}

// --printer names the printer for the run whatever VELLUMIX_PRINTER says,
// even when that one could not be opened; the other is left untouched.
TEST_F(LongOptionsTest, PrinterOptionBeatsTheEnvironment) {
  write_file("a.c", kSmallC);
  const std::optional<std::string> settings[] = {printer_path(),
                                                 std::string(""),
                                                 std::nullopt,
                                                 std::string("|cat > env.out"),
                                                 std::string("no/such/dir/printer.out"),
                                                 std::string("-")};
  std::vector<PrintedFile> files = {{"A.C", 4, kSmallC}};
  for (const std::optional<std::string>& setting : settings) {
    SCOPED_TRACE(setting ? "VELLUMIX_PRINTER=" + *setting : "VELLUMIX_PRINTER unset");
    write_file("printer.out", kEarlier);
    std::filesystem::remove(path("chosen.out"));
    Outcome outcome =
        e2e::run(with_printer_setting(command({"--printer=chosen.out", "a.c"}), setting));
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.out, announcements(files));
    EXPECT_TRUE(BannerThen(outcome.err, ""));
    std::string printed = read_file(path("chosen.out"));
    EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
    EXPECT_EQ(printer(), kEarlier);
    EXPECT_FALSE(exists("lpt1"));
    EXPECT_FALSE(exists("env.out"));
  }

  // The other way round: a good setting does not stand in for a bad option.
  write_file("printer.out", kEarlier);
  Outcome outcome = run({"--printer=no/such/dir/p", "a.c"});
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_TRUE(
      BannerThen(outcome.err, printer_open_failed("no/such/dir/p", "No such file or directory")));
  EXPECT_EQ(printer(), kEarlier);
}

// "|command" is run by the shell with the listing on its standard input.
TEST_F(LongOptionsTest, PrinterCommandReadsTheListing) {
  write_file("a.c", tabbed_text());
  write_file("b.asm", "\tmov ax,bx\n");
  std::vector<PrintedFile> files = {{"A.C", 4, tabbed_text()}, {"B.ASM", 6, "\tmov ax,bx\n"}};
  Outcome outcome = run({"--printer=|cat > 'out file.txt' && echo done > ran.txt", "a.c", "b.asm"});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, announcements(files));
  EXPECT_TRUE(BannerThen(outcome.err, ""));
  std::string printed = read_file(path("out file.txt"));
  EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
  EXPECT_EQ(read_file(path("ran.txt")), "done\n");
  EXPECT_FALSE(exists("printer.out"));

  // A command that fails is a printer failure, and the message names it.
  const std::string failing = "|cat > /dev/null; exit 3";
  Outcome failed = run({"--printer=" + failing, "a.c"});
  EXPECT_EQ(failed.exit_status, 1);
  EXPECT_NE(failed.err.find("\"" + failing + "\""), std::string::npos) << failed.err;
  EXPECT_FALSE(exists("printer.out"));
}

// The names of a list are printed after those on the line, in their order,
// as they are: no wildcards, never options, an empty name is a file that
// cannot be opened, a last name needs no NUL after it.
TEST_F(LongOptionsTest, ListedNamesPrintAfterTheLineLiterally) {
  const std::vector<std::pair<std::string, std::string>> on_disk = {
      {"first.c", kSmallC},      {"a b.c", "blank\tname\n"},
      {"q\"t'.c", "quotes\t\n"}, {"*", "star\tfile\n"},
      {"-n", "dash\tn\n"},       {"--tabs=2", "not\tan option\n"},
      {"n\nl.c", "new\tline\n"}, {"x.c", "x\n"}};
  for (const auto& [name, bytes] : on_disk) write_file(name, bytes);
  const std::string list =
      nul_joined({"a b.c", "q\"t'.c", "*", "-n", "--tabs=2", "n\nl.c", "", "x.c", "missing.c"}) +
      "a b.c";
  write_file("names.lst", list);
  std::vector<PrintedFile> files = {
      {"FIRST.C", 4, kSmallC},      {"A B.C", 4, "blank\tname\n"},
      {"Q\"T'.C", 4, "quotes\t\n"}, {"*", 8, "star\tfile\n"},
      {"-N", 8, "dash\tn\n"},       {"--TABS=2", 8, "not\tan option\n"},
      {"N\nL.C", 4, "new\tline\n"}, {"X.C", 4, "x\n"},
      {"A B.C", 4, "blank\tname\n"}};
  const std::string errors =
      cannot_open("", "", kNoSuchFile) + cannot_open("MISSING.C", "missing.c", kNoSuchFile);

  for (bool from_stdin : {false, true}) {
    SCOPED_TRACE(from_stdin ? "--files0-from=-" : "--files0-from=names.lst");
    Command command =
        this->command({from_stdin ? "--files0-from=-" : "--files0-from=names.lst", "first.c"});
    if (from_stdin) command.stdin_bytes = list;
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_EQ(outcome.out, announcements(files));
    EXPECT_TRUE(BannerThen(outcome.err, errors));
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
  }
}

TEST_F(LongOptionsTest, AListThatCannotBeOpenedStopsTheRunBeforePrinting) {
  write_file("a.c", kSmallC);
  std::filesystem::create_directory(path("dir"));
  const std::vector<std::vector<std::string>> cases = {
      {"--files0-from=nolist", "a.c"},
      {"a.c", "--files0-from=no/such/list"},
      {"a.c", "--files0-from=dir"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const std::string& option = args[0].compare(0, 2, "--") == 0 ? args[0] : args[1];
    const std::string list = option.substr(option.find('=') + 1);
    write_file("printer.out", kEarlier);
    Outcome outcome = run(args);
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "vellumix: cannot open the file list \"" + list + "\"\n");
    EXPECT_EQ(printer(), kEarlier);
    EXPECT_FALSE(exists("lpt1"));
  }
}

// A finished run of the program, with what wait4 says of it.
struct Measured {
  int exit_status = -1;
  long max_rss_kib = -1;
  std::string out;
  std::string err;
};

// Runs `command` (its stdin_path, not stdin_bytes) with standard output and
// standard error going to files, and waits for it with wait4 so that its
// peak memory is known. The peak a process reports includes the image it was
// forked from, so the program is not forked from this (large) test process:
// a shell starts it in the background and ends, and the program, orphaned,
// comes back to this process as its subreaper. Killed after its timeout,
// like e2e::run.
Measured run_measured(const Command& command, const std::string& scratch) {
  const std::string out_path = scratch + ".out";
  const std::string err_path = scratch + ".err";
  const std::string pid_path = scratch + ".pid";
  std::vector<std::string> words = {"/bin/sh",
                                    "-c",
                                    "in=$1 out=$2 err=$3 pid=$4; shift 4\n"
                                    "\"$@\" <\"$in\" >\"$out\" 2>\"$err\" &\n"
                                    "echo $! >\"$pid\"\n",
                                    "sh",
                                    command.stdin_path,
                                    out_path,
                                    err_path,
                                    pid_path,
                                    command.program};
  words.insert(words.end(), command.args.begin(), command.args.end());
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : command.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  Measured measured;
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    ADD_FAILURE() << "cannot become a subreaper: " << std::strerror(errno);
    return measured;
  }
  pid_t shell = fork();
  if (shell == 0) {
    signal(SIGPIPE, SIG_DFL);
    if (chdir(command.cwd.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (shell < 0 || waitpid(shell, &status, 0) != shell || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the shell that starts the program failed";
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    return measured;
  }
  pid_t pid = static_cast<pid_t>(std::atol(read_file(pid_path).c_str()));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(command.timeout_seconds);
  rusage usage{};
  pid_t waited;
  while ((waited = wait4(pid, &status, WNOHANG, &usage)) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waited = wait4(pid, &status, 0, &usage);
      ADD_FAILURE() << "killed after " << command.timeout_seconds << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  if (waited != pid) {
    ADD_FAILURE() << "cannot wait for the program (pid " << pid << "): " << std::strerror(errno);
    return measured;
  }
  if (WIFEXITED(status)) measured.exit_status = WEXITSTATUS(status);
  measured.max_rss_kib = usage.ru_maxrss;
  measured.out = read_file(out_path);
  measured.err = read_file(err_path);
  return measured;
}

// A list of many names, read from standard input: every name is printed or
// reported, in order, and the program's peak memory does not grow with the
// length of the list.
TEST_F(LongOptionsTest, AHundredThousandListedNamesInOrderInFlatMemory) {
  // Every 1000th name is a small file; the others, long names of files that
  // do not exist, make up a list of more than 10 MB.
  const std::string gone_dir = "gone/" + std::string(90, 'g') + "/";
  auto name_of = [&](int i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d.c", i);
    return (i % 1000 == 0 ? std::string("real/") : gone_dir) + digits;
  };
  struct Run {
    int names;
    Measured measured;
  };
  Run runs[] = {{10000, {}}, {100000, {}}};
  Outcome when;  // the day of the runs, for the stamps
  when.started = std::time(nullptr);
  for (Run& r : runs) {
    std::string list;
    for (int i = 0; i < r.names; ++i) {
      std::string name = name_of(i);
      if (i % 1000 == 0) write_file(name, "file " + std::to_string(i) + "\n\tend\n");
      list += name + '\0';
    }
    write_file("names.lst", list);
    Command command = this->command({"--files0-from=-"});
    command.stdin_path = path("names.lst");
    r.measured = run_measured(command, path("run"));
  }

  const Run& big = runs[1];
  EXPECT_EQ(big.measured.exit_status, 2);
  std::vector<PrintedFile> files;
  std::string errors;
  for (int i = 0; i < big.names; ++i) {
    std::string name = name_of(i);
    if (i % 1000 == 0) {
      files.push_back({name.substr(5, 6) + ".C", 4, "file " + std::to_string(i) + "\n\tend\n"});
    } else {
      errors += cannot_open(upper_cased(name), name, kNoSuchFile);
    }
  }
  std::string out_expected;
  for (int i = 0; i < big.names; i += 1000) out_expected += announcement(files[i / 1000].title);
  EXPECT_TRUE(SameBytes(big.measured.out, out_expected));
  EXPECT_TRUE(BannerThen(big.measured.err, errors));
  std::string printed = printer();
  when.ended = std::time(nullptr);
  EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, when)));

  // Keeping the names would cost more than 10 MB for the longer list.
  // AddressSanitizer holds on to freed memory, so there peak memory says
  // nothing about what the program keeps.
  if (std::getenv("ASAN_OPTIONS")) return;
  const long small_kib = runs[0].measured.max_rss_kib;
  const long big_kib = big.measured.max_rss_kib;
  EXPECT_GT(small_kib, 0);
  EXPECT_LE(big_kib, small_kib + 1024)
      << "peak memory " << small_kib << " KiB for " << runs[0].names << " names, " << big_kib
      << " KiB for " << big.names;
}

// After a typed "--" a "--name" is a file like any other: none of the long
// options apply, and no usage error is raised.
TEST_F(LongOptionsTest, AfterDoubleDashLongOptionsAreFiles) {
  struct Case {
    std::vector<std::string> args;
    std::vector<PrintedFile> files;
    std::string printed_to;
    int status;
    std::string errors;  // after the banner
  };
  const std::string text = "a\tb\n";
  for (const char* name : {"--tabs=4", "--quiet", "--printer=x", "--files0-from=l"}) {
    write_file(name, text);
  }
  write_file("l", nul_joined({"--tabs=4"}));
  const Case cases[] = {
      {{"--", "--tabs=4"}, {{"--TABS=4", 8, text}}, "printer.out", 0, ""},
      {{"--tabs=2", "--", "--quiet", "--printer=x"},
       {{"--QUIET", 2, text}, {"--PRINTE", 2, text}},
       "printer.out",
       0,
       ""},
      {{"--", "--bogus", "--tabs=0", "--tabs=4"},
       {{"--TABS=4", 8, text}},
       "printer.out",
       2,
       cannot_open("--BOGUS", "--bogus", kNoSuchFile) +
           cannot_open("--TABS=0", "--tabs=0", kNoSuchFile)},
      {{"--printer=p.out", "--", "--files0-from=l", "--"},
       {{"--FILES0", 8, text}},
       "p.out",
       2,
       cannot_open("--", "--", kNoSuchFile)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::filesystem::remove(printer_path());
    Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_EQ(outcome.out, announcements(c.files));
    EXPECT_TRUE(BannerThen(outcome.err, c.errors));
    std::string printed = read_file(path(c.printed_to));
    EXPECT_TRUE(SameBytes(printed, expected(c.files, {}, printed, outcome)));
    EXPECT_FALSE(exists("x"));
  }
}

// A pattern the program expands itself gives files, also names that begin
// with "--" and spell a long option, "--help" and "--version" among them.
// Options typed next to the pattern still apply.
TEST_F(LongOptionsTest, NamesFromTheProgramsOwnExpansionAreFiles) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> tab_width;  // for every file; by extension without
  };
  const std::string text = "a\tb\n";
  for (const char* name : {"--help", "--printer=z", "--quiet.c", "--tabs=2.c", "--version"}) {
    write_file(name, text);
  }
  const Case cases[] = {
      {{"?-*"}, std::nullopt},
      {{"--tabs=3", "?-*"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::filesystem::remove(printer_path());
    Outcome outcome = run(c.args);
    auto width = [&](int by_extension) { return c.tab_width.value_or(by_extension); };
    std::vector<PrintedFile> files = {{"--HELP", width(8), text},
                                      {"--PRINTE", width(8), text},
                                      {"--QUIET.C", width(4), text},
                                      {"--TABS=2.C", width(4), text},
                                      {"--VERSIO", width(8), text}};
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.out, announcements(files));
    EXPECT_TRUE(BannerThen(outcome.err, ""));
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
    EXPECT_FALSE(exists("z"));
  }
}

}  // namespace
}  // namespace e2e
