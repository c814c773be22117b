// The run as a user meets it: what the built program says on the console,
// the status it ends with and what reaches the printer, for each way a run
// can go.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "program_copy.h"
#include "sandbox.h"

namespace e2e {
namespace {

const char kNoFiles[] = "Error: No file names provided...\n\n";
const char kSmallC[] = "int x;\n\tint y;\n";

using RunTest = Sandbox;

TEST_F(RunTest, NoArgumentsShowsBannerAndUsageAndCreatesAnEmptyPrinterFile) {
  Outcome outcome = run({});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(BannerThen(outcome.err, fixture_text("usage.txt")));
  EXPECT_TRUE(exists("printer.out"));
  EXPECT_EQ(printer(), "");
}

TEST_F(RunTest, OptionsWithoutFileNamesAreReported) {
  Outcome outcome = run({"-n", "-p", "-w132"});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(BannerThen(outcome.err, kNoFiles));
  EXPECT_TRUE(exists("printer.out"));
  EXPECT_EQ(printer(), "");
}

// Whatever cannot be opened is reported under its upper-cased name, then
// under the name as given with the system's reason; the run goes on with
// the next file and ends with status 2.
TEST_F(RunTest, FilesThatCannotBeOpenedAreReportedAndSkipped) {
  struct Case {
    std::string argument;
    std::string reported;
    std::string reason;
  };
  write_file("sub/dir/keep", "");
  write_file("ok.c", kSmallC);
  const Case cases[] = {
      {"missing.c", "MISSING.C", kNoSuchFile},
      {"sub/none.h", "SUB/NONE.H", kNoSuchFile},
      {"sub/dir", "SUB/DIR", kIsADirectory},
      {"", "", kNoSuchFile},      // the empty argument is a file name too
      {"/n", "/N", kNoSuchFile},  // a path on Linux, not the -n option
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("argument \"" + c.argument + "\"");
    if (c.argument == "/n" && std::filesystem::exists("/n")) continue;  // not missing here
    Outcome outcome = run({c.argument, "ok.c"});
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_TRUE(BannerThen(outcome.err, cannot_open(c.reported, c.argument, c.reason)));
    EXPECT_EQ(outcome.out, announcement("OK.C"));
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({{"OK.C", 4, kSmallC}}, {}, printed, outcome)));
  }
}

// Drops to user nobody in a directory that user owns, with its own copy of
// the program so that nothing on the way to the build tree has to be open.
TEST_F(RunTest, FileWithoutReadPermissionIsReportedAndSkipped) {
  write_file("secret.c", "hidden\n");
  write_file("ok.c", kSmallC);
  ASSERT_EQ(chmod(path("secret.c").c_str(), 0), 0);
  Command command = this->command({"secret.c", "ok.c"});
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "running as root and there is no user nobody";
    std::error_code copy_error;
    ASSERT_EQ(copy_program(VELLUMIX_BIN, dir(), copy_error), path("vellumix"))
        << copy_error.message();
    ASSERT_EQ(chown(dir().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
    command.program = path("vellumix");
    command.user = std::make_pair(nobody->pw_uid, nobody->pw_gid);
  } else if (access(path("secret.c").c_str(), R_OK) == 0) {
    GTEST_SKIP() << "this user can read a file of mode 000";
  }
  Outcome outcome = e2e::run(command);
  if (!outcome.start_error.empty()) {
    GTEST_SKIP() << "cannot run the program as user nobody: " << outcome.start_error;
  }
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_TRUE(BannerThen(outcome.err, cannot_open("SECRET.C", "secret.c", kPermissionDenied)));
  EXPECT_EQ(outcome.out, announcement("OK.C"));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"OK.C", 4, kSmallC}}, {}, printed, outcome)));
}

// A printer that cannot be opened ends the run before anything else: no
// usage text, no message about missing names, no file read, and status 1
// also when a named file is missing.
TEST_F(RunTest, PrinterThatCannotBeOpenedEndsTheRunWithStatus1) {
  write_file("a.c", kSmallC);
  const std::string printer = path("no/such/dir/printer");
  const std::vector<std::string> argument_lists[] = {{}, {"-n"}, {"a.c"}, {"missing.c", "a.c"}};
  for (const std::vector<std::string>& args : argument_lists) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Command command = this->command(args);
    command.env = environment_with({{"VELLUMIX_PRINTER", printer}});
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(BannerThen(outcome.err, printer_open_failed(printer, "No such file or directory")));
    EXPECT_FALSE(exists("no"));
  }
}

// A full device: the failed write (or close) is fatal and stops the run at
// once with status 1, a missing file before it notwithstanding. The big
// file's listing is far larger than any sensible buffer, so its write fails
// long before the second file comes up.
TEST_F(RunTest, PrinterWriteFailureIsFatalAndStopsTheRun) {
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "a line long enough to fill buffers quickly\n";
  write_file("big.txt", big);
  write_file("a.c", kSmallC);
  struct Case {
    std::vector<std::string> args;
    std::string announced;
    std::string reported;  // before the fatal lines
  };
  const Case cases[] = {
      {{"a.c"}, announcement("A.C"), ""},  // fails no later than the close
      {{"big.txt", "a.c"}, announcement("BIG.TXT"), ""},
      {{"missing.c", "a.c"},
       announcement("A.C"),
       cannot_open("MISSING.C", "missing.c", kNoSuchFile)},
  };
  const std::string failed =
      printer_write_failed("cannot write to printer \"/dev/full\": No space left on device");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Command command = this->command(c.args);
    command.env = environment_with({{"VELLUMIX_PRINTER", "/dev/full"}});
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.out, c.announced);
    EXPECT_TRUE(BannerThen(outcome.err, c.reported + failed));
  }
}

TEST_F(RunTest, EmptyFileIsAnnouncedAndPrintsNothing) {
  write_file("empty.txt", "");
  Outcome outcome = run({"empty.txt"});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, announcement("EMPTY.TXT"));
  EXPECT_TRUE(BannerThen(outcome.err, ""));
  EXPECT_TRUE(exists("printer.out"));
  EXPECT_EQ(printer(), "");
}

TEST_F(RunTest, UnsetOrEmptyPrinterSettingPrintsToLpt1InTheWorkingDirectory) {
  write_file("a.c", kSmallC);
  const std::optional<std::string> settings[] = {std::nullopt, std::string()};
  for (const std::optional<std::string>& setting : settings) {
    SCOPED_TRACE(setting ? "set empty" : "unset");
    std::filesystem::remove(path("lpt1"));
    Command command = this->command({"a.c"});
    command.env = environment_with({{"VELLUMIX_PRINTER", setting}});
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_TRUE(BannerThen(outcome.err, ""));
    std::string printed = read_file(path("lpt1"));
    EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, kSmallC}}, {}, printed, outcome)));
    EXPECT_FALSE(exists("printer.out"));
  }
}

struct FileIdentity {
  ino_t inode;
  mode_t mode;
  uid_t owner;
  gid_t group;
  nlink_t links;
};

FileIdentity identity_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return {info.st_ino, info.st_mode, info.st_uid, info.st_gid, info.st_nlink};
}

// The earlier listing in the printer file, of a mode, owner and link count
// that no freshly made file would have.
void prepare_earlier_listing(const std::string& printer_path, const std::string& link_path) {
  ASSERT_EQ(chmod(printer_path.c_str(), 0604), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(printer_path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(link(printer_path.c_str(), link_path.c_str()), 0);
}

void expect_same_file(const FileIdentity& after, const FileIdentity& before) {
  EXPECT_EQ(after.inode, before.inode) << "the printer file was replaced";
  EXPECT_EQ(after.mode, before.mode);
  EXPECT_EQ(after.owner, before.owner);
  EXPECT_EQ(after.group, before.group);
  EXPECT_EQ(after.links, 2u) << "the hard link no longer shares the printer file";
}

// Until the first byte of a listing, the printer file is left alone: a run
// that prints nothing keeps the earlier listing byte for byte, in the same
// file with its mode, owner and links.
TEST_F(RunTest, RunThatPrintsNothingLeavesTheEarlierListingAsItWas) {
  write_file("a.c", kSmallC);
  write_file("empty.c", "");
  std::filesystem::create_directory(path("sub"));
  ASSERT_EQ(run({"a.c"}).exit_status, 0);
  const std::string earlier = printer();
  ASSERT_NE(earlier, "");
  ASSERT_NO_FATAL_FAILURE(prepare_earlier_listing(printer_path(), path("link.out")));
  const FileIdentity before = identity_of(printer_path());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string errors;  // after the banner
  };
  const Case cases[] = {
      {{"a.cc"}, 2, "", cannot_open("A.CC", "a.cc", kNoSuchFile)},  // a mistyped name
      {{}, 0, "", fixture_text("usage.txt")},
      {{"-n", "-w132"}, 0, "", kNoFiles},
      {{"missing.c", "sub", ""}, 2, "",
       cannot_open("MISSING.C", "missing.c", kNoSuchFile) +
           cannot_open("SUB", "sub", kIsADirectory) + cannot_open("", "", kNoSuchFile)},
      {{"empty.c", "/dev/null"}, 0, announcement("EMPTY.C") + announcement("NULL"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_TRUE(BannerThen(outcome.err, c.errors));
    EXPECT_TRUE(SameBytes(printer(), earlier));
    expect_same_file(identity_of(printer_path()), before);
  }
}

// A run that prints empties the printer file at its first byte and writes
// the listing in place: no tail of a longer earlier listing, the same file
// with its mode, owner and links, also when a missed or empty file comes
// first.
TEST_F(RunTest, PrintingRewritesThePrinterFileInPlace) {
  write_file("a.c", kSmallC);
  write_file("empty.c", "");
  write_file("long.c", lines_text(140));
  ASSERT_EQ(run({"long.c"}).exit_status, 0);
  const std::string earlier = printer();
  ASSERT_NO_FATAL_FAILURE(prepare_earlier_listing(printer_path(), path("link.out")));
  const FileIdentity before = identity_of(printer_path());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errors;  // after the banner
  };
  const Case cases[] = {
      {{"a.c"}, 0, ""},
      {{"missing.c", "a.c"}, 2, cannot_open("MISSING.C", "missing.c", kNoSuchFile)},
      {{"empty.c", "a.c"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    write_file("printer.out", earlier);
    Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_TRUE(BannerThen(outcome.err, c.errors));
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, kSmallC}}, {}, printed, outcome)));
    EXPECT_TRUE(SameBytes(read_file(path("link.out")), printed));
    expect_same_file(identity_of(printer_path()), before);
  }
}

// A device or a pipe as the printer takes the listing as it comes; neither
// can be emptied, and neither needs to be.
TEST_F(RunTest, DeviceOrPipePrinterTakesTheListingAsItIs) {
  write_file("a.c", kSmallC);
  for (const char* device : {"/dev/null", "/dev/stdout"}) {  // standard output is a pipe here
    SCOPED_TRACE(device);
    Command command = this->command({"a.c"});
    command.env = environment_with({{"VELLUMIX_PRINTER", device}});
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_TRUE(BannerThen(outcome.err, ""));
    ASSERT_EQ(outcome.out.rfind(announcement("A.C"), 0), 0u) << outcome.out;
    std::string printed = outcome.out.substr(announcement("A.C").size());
    if (std::string(device) == "/dev/null") {
      EXPECT_EQ(printed, "");
    } else {
      EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, kSmallC}}, {}, printed, outcome)));
    }
  }
}

// The status says whether every file named was printed: 2 when any one was
// missed, wherever it stood, and every other file is printed all the same.
TEST_F(RunTest, StatusIs2WhenAnyFileIsMissedAndTheOthersStillPrint) {
  write_file("a.c", kSmallC);
  write_file("b.txt", "b\tb\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errors;  // after the banner
  };
  const std::string missing = cannot_open("MISSING.C", "missing.c", kNoSuchFile);
  const Case cases[] = {
      {{"a.c", "b.txt"}, 0, ""},
      {{"missing.c", "a.c", "b.txt"}, 2, missing},
      {{"a.c", "missing.c", "b.txt"}, 2, missing},
      {{"a.c", "b.txt", "missing.c"}, 2, missing},
      {{"x.c", "a.c", "y.c", "b.txt", "z.c"}, 2,
       cannot_open("X.C", "x.c", kNoSuchFile) + cannot_open("Y.C", "y.c", kNoSuchFile) +
           cannot_open("Z.C", "z.c", kNoSuchFile)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_EQ(outcome.out, announcement("A.C") + announcement("B.TXT"));
    EXPECT_TRUE(BannerThen(outcome.err, c.errors));
    std::string printed = printer();
    std::vector<PrintedFile> files = {{"A.C", 4, kSmallC}, {"B.TXT", 8, "b\tb\n"}};
    EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
  }
}

// The printer's own file among the files to print (`vellumix *` where an
// earlier listing lies) would be read while it grows, without end: it is
// refused like a file that cannot be opened, under any of its names, and
// the reason says why.
TEST_F(RunTest, ThePrinterFileIsNeverReadAsInput) {
  write_file("a.c", kSmallC);
  write_file("printer.out", "an earlier listing\n");
  ASSERT_EQ(link(printer_path().c_str(), path("other-name").c_str()), 0);
  Outcome outcome = run({"printer.out", "a.c", "other-name"});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.out, announcement("A.C"));
  EXPECT_TRUE(BannerThen(outcome.err,
                         cannot_open("PRINTER.OUT", "printer.out", kPrintersOwnFile) +
                             cannot_open("OTHER-NAME", "other-name", kPrintersOwnFile)));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, kSmallC}}, {}, printed, outcome)));
}

// The printers a refused name is tried with: a raw listing file, and a
// drawn document (which needs the installed fonts).
struct ListingPrinter {
  std::string name;
  bool drawn;
};
const ListingPrinter kRawAndDrawn[] = {{"out.lst", false}, {"out.pdf", true}};

// A name that cannot be opened, as given and as the listing shows it, with
// the system's reason.
struct Refused {
  std::string given;
  std::string shown;
  std::string reason;
};

class RefusedNameTest : public Sandbox {
 protected:
  // Runs `refused` and then ok.c to `printer`: the status is 2, the two
  // lines of the refused name are all that follows the banner, and ok.c
  // alone is announced and printed.
  void expect_refused(const ListingPrinter& printer, const Refused& refused) const {
    SCOPED_TRACE("--printer=" + printer.name + " \"" + refused.given + "\"");
    Command command = this->command({"--printer=" + printer.name, refused.given, "ok.c"});
    command.env = environment_with({{"VELLUMIX_PRINTER", std::nullopt},
                                    {"PAPERSIZE", std::nullopt},
                                    {"LC_ALL", std::nullopt},
                                    {"LC_PAPER", std::nullopt}});
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_EQ(outcome.out, announcement("OK.C"));
    EXPECT_TRUE(BannerThen(outcome.err, cannot_open(refused.shown, refused.given, refused.reason)));
    std::string printed = read_file(path(printer.name));
    if (printer.drawn) {
      EXPECT_EQ(printed.rfind("%PDF-", 0), 0u) << "no PDF document";
    } else {
      EXPECT_TRUE(SameBytes(printed, expected({{"OK.C", 4, kSmallC}}, {}, printed, outcome)));
    }
  }
};

// After the line with the name as the listing shows it comes the name as
// given with the system's reason, in a raw run and in a drawn one alike.
TEST_F(RefusedNameTest, TheNameAsGivenAndTheReasonFollowTheShownName) {
  write_file("ok.c", kSmallC);
  std::filesystem::create_directory(path("Sub.d"));
  for (const ListingPrinter& printer : kRawAndDrawn) {
    const std::string own_name = printer.drawn ? "OUT.PDF" : "OUT.LST";
    const Refused cases[] = {
        {"Missing.c", "MISSING.C", kNoSuchFile},
        {"no/such/dir/a.c", "NO/SUCH/DIR/A.C", kNoSuchFile},
        {"Sub.d", "SUB.D", kIsADirectory},
        {printer.name, own_name, kPrintersOwnFile},
    };
    for (const Refused& refused : cases) expect_refused(printer, refused);
  }
}

// A file the user may not read gives the system's "Permission denied". Root
// reads any file, so there the test cannot tell and is skipped.
TEST_F(RefusedNameTest, AnUnreadableFileIsDeniedPermission) {
  write_file("ok.c", kSmallC);
  write_file("Secret.c", "hidden\n");
  ASSERT_EQ(chmod(path("Secret.c").c_str(), 0), 0);
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  if (access(path("Secret.c").c_str(), R_OK) == 0) {
    GTEST_SKIP() << "this user can read a file of mode 000";
  }
  for (const ListingPrinter& printer : kRawAndDrawn) {
    expect_refused(printer, {"Secret.c", "SECRET.C", kPermissionDenied});
  }
}

// Options apply to every file wherever they stand; unknown ones, upper-case
// letters included, are ignored without a word.
TEST_F(RunTest, OptionsShapeTheListingWhereverTheyStand) {
  struct Case {
    std::vector<std::string> args;
    Layout layout;
    std::string errors;  // after the banner
  };
  write_file("a.c", kSmallC);
  const Case cases[] = {
      {{"-n", "a.c"}, {80, false}, ""},
      {{"a.c", "-n"}, {80, false}, ""},
      {{"a.c", "-nq"}, {80, false}, ""},
      {{"-w132", "a.c"}, {132, true}, ""},
      {{"a.c", "-w132"}, {132, true}, ""},
      {{"-w 132", "a.c"}, {132, true}, ""},
      {{"-w132x", "a.c"}, {132, true}, ""},
      {{"-w500", "a.c"}, {500, true}, ""},
      {{"-w99999999999", "a.c"}, {500, true}, ""},
      {{"-w65636", "a.c"}, {500, true}, ""},
      {{"-w40", "a.c"}, {80, true}, ""},
      {{"-w-5", "a.c"}, {80, true}, ""},
      {{"-w200", "-w81", "a.c"}, {81, true}, ""},
      {{"-w", "132", "a.c"}, {80, true}, cannot_open("132", "132", kNoSuchFile)},
      {{"-N", "-P", "-W100", "a.c"}, {80, true}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.exit_status, c.errors.empty() ? 0 : 2);
    EXPECT_EQ(outcome.out, announcement("A.C"));
    EXPECT_TRUE(BannerThen(outcome.err, c.errors));
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, kSmallC}}, c.layout, printed, outcome)));
  }
}

// Two files never share a sheet: each one that printed ends with a form
// feed, also after a full last page, and the second starts again at page 1
// and line 0001.
TEST_F(RunTest, TwoFilesInOneRunEachStartOnTheirOwnSheet) {
  struct Case {
    int first_lines;
    int second_lines;
  };
  for (Case c : {Case{3, 51}, Case{50, 2}, Case{100, 100}}) {
    SCOPED_TRACE(std::to_string(c.first_lines) + " then " + std::to_string(c.second_lines));
    write_file("a.c", lines_text(c.first_lines));
    write_file("b.asm", "\t" + lines_text(c.second_lines));
    Outcome outcome = run({"a.c", "b.asm"});
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.out, announcement("A.C") + announcement("B.ASM"));
    EXPECT_TRUE(BannerThen(outcome.err, ""));
    std::string printed = printer();
    std::vector<PrintedFile> files = {{"A.C", 4, lines_text(c.first_lines)},
                                      {"B.ASM", 6, "\t" + lines_text(c.second_lines)}};
    EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
  }
}

// The name shown is upper-cased, but the file opened is the one typed: on
// Linux main.c and MAIN.C are two different files.
TEST_F(RunTest, NameIsOpenedAsTypedAndShownUpperCased) {
  write_file("main.c", "lower\n");
  write_file("MAIN.C", "upper\n");
  Outcome outcome = run({"main.c", "Main.c"});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.out, announcement("MAIN.C"));
  EXPECT_TRUE(BannerThen(outcome.err, cannot_open("MAIN.C", "Main.c", kNoSuchFile)));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"MAIN.C", 4, "lower\n"}}, {}, printed, outcome)));
}

TEST_F(RunTest, AbsolutePathIsAFileNotAnOption) {
  write_file("abs.c", kSmallC);
  Outcome outcome = run({path("abs.c")});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, announcement("ABS.C"));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"ABS.C", 4, kSmallC}}, {}, printed, outcome)));
}

// Standard input named as a file, once a regular file and once a pipe.
TEST_F(RunTest, StandardInputCanBeNamedAsAFile) {
  const std::string text = "from\tstdin\n" + lines_text(60);
  write_file("input.txt", text);
  for (bool through_pipe : {false, true}) {
    SCOPED_TRACE(through_pipe ? "pipe" : "regular file");
    Command command = this->command({"/dev/stdin"});
    command.stdin_path = path("input.txt");
    if (through_pipe) command.stdin_bytes = text;
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.out, announcement("STDIN"));
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({{"STDIN", 8, text}}, {}, printed, outcome)));
  }
}

// A lone "-" reads standard input, a pipe or a regular file, under the
// title STDIN; named twice it is read once, the second time empty and said
// to be; a file named "-" is "./-"; standard input cannot be both the file
// list and a file.
TEST_F(RunTest, ALoneDashReadsStandardInput) {
  const std::string text = "from\tstdin\n" + lines_text(60);
  write_file("input.txt", text);
  for (bool through_pipe : {false, true}) {
    SCOPED_TRACE(through_pipe ? "pipe" : "regular file");
    Command command = this->command({"-"});
    command.stdin_path = path("input.txt");
    if (through_pipe) command.stdin_bytes = text;
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.out, announcement("STDIN"));
    EXPECT_TRUE(BannerThen(outcome.err, ""));
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({{"STDIN", 8, text}}, {}, printed, outcome)));
  }

  Command twice = this->command({"-", "-n", "--", "-"});
  twice.stdin_bytes = text;
  Outcome outcome = e2e::run(twice);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, announcement("STDIN") + announcement("STDIN"));
  EXPECT_TRUE(BannerThen(outcome.err,
                         "vellumix: standard input was read already: \"-\" given again is empty\n"));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"STDIN", 8, text}, {"STDIN", 8, ""}}, {80, false},
                                          printed, outcome)));

  write_file("-", "a file named dash\n");
  Command dash = this->command({"./-"});
  dash.stdin_bytes = text;
  outcome = e2e::run(dash);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, announcement("-"));
  printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"-", 8, "a file named dash\n"}}, {}, printed, outcome)));

  Command both = this->command({"--files0-from=-", "-"});
  both.stdin_bytes = std::string("input.txt") + '\0';
  outcome = e2e::run(both);
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("vellumix: standard input cannot be both the file list "
                             "(--files0-from=-) and a file (-)\n"),
            std::string::npos)
      << outcome.err;
}

// Reading the program's own memory from address 0 fails with EIO: the file
// is reported, what it printed (nothing) stays, the run goes on and ends
// with status 2.
TEST_F(RunTest, ReadErrorIsReportedAndTheRunGoesOn) {
  write_file("ok.c", kSmallC);
  Outcome outcome = run({"/proc/self/mem", "ok.c"});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.out, announcement("MEM") + announcement("OK.C"));
  EXPECT_TRUE(BannerThen(outcome.err, "Error: Cannot read \"/PROC/SELF/MEM\"...\n"
                                      "vellumix: cannot read \"/proc/self/mem\": "
                                      "Input/output error\n"));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"OK.C", 4, kSmallC}}, {}, printed, outcome)));
}

// As with `vellumix a.c | head`: a console nobody reads any more must not
// end the run in the middle of the listing.
TEST_F(RunTest, ClosedConsoleDoesNotStopTheListing) {
  write_file("a.c", lines_text(120));
  Command command = this->command({"a.c", "missing.c", "a.c"});
  command.broken_output = true;
  Outcome outcome = e2e::run(command);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exit_status, 2);  // missing.c
  std::string printed = printer();
  std::vector<PrintedFile> files = {{"A.C", 4, lines_text(120)}, {"A.C", 4, lines_text(120)}};
  EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
}

}  // namespace
}  // namespace e2e
