// Hostile surroundings, end to end: printers that fail, consoles nobody
// reads, signals during the pause and argument lists of extreme size.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "hostile.h"

namespace e2e {
namespace {

const char kPrompt[] = "Press any key to print next page....";
constexpr int kWaitMs = 10000;
const char kNameTooLong[] = "File name too long";  // strerror(ENAMETOOLONG)

using HostileRun = Sandbox;

// Every printer failure is fatal at once: status 1, its message and a line
// naming the printer as it was given (lpt1 when the setting is unset) with
// the reason, no later file announced. A read-only printer file keeps what
// it held.
TEST_F(HostileRun, PrinterThatFailsEndsTheRunWithStatus1) {
  write_file("a.c", "alpha\n");
  write_file("b.c", "beta\n");
  write_file("readonly.prn", "keep me\n");
  ASSERT_EQ(chmod(path("readonly.prn").c_str(), 0444), 0);
  std::filesystem::create_directory(path("lpt1"));
  struct Case {
    std::optional<std::string> printer;  // the setting; nullopt: unset
    bool unprivileged;                   // root may write to any file
    std::string announced, message;
  };
  const Case cases[] = {
      // The listing goes out a buffer at a time: two small files, one write.
      {"/dev/full", false, announcement("A.C") + announcement("B.C"),
       printer_write_failed("cannot write to printer \"/dev/full\": No space left on device")},
      {path("missing/dir/printer"), false, "",
       printer_open_failed(path("missing/dir/printer"), "No such file or directory")},
      {"missing/dir/printer", false, "",
       printer_open_failed("missing/dir/printer", "No such file or directory")},
      {"a.c/printer", false, "", printer_open_failed("a.c/printer", "Not a directory")},
      {path("readonly.prn"), true, "",
       printer_open_failed(path("readonly.prn"), "Permission denied")},
      {path("."), false, "", printer_open_failed(path("."), "Is a directory")},
      {std::nullopt, false, "", printer_open_failed("lpt1", "Is a directory")},  // ./lpt1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer.value_or("(unset)"));
    Command command = this->command({"a.c", "b.c"});
    command.env = environment_with({{"VELLUMIX_PRINTER", c.printer}});
    if (c.unprivileged) {
      std::optional<std::string> why = as_unprivileged(command, dir());
      if (why) {
        std::printf("[ skipped  ] %s: %s\n", c.printer->c_str(), why->c_str());
        continue;
      }
    }
    Outcome outcome = e2e::run(command);
    ASSERT_EQ(outcome.start_error, "");
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.out, c.announced);
    EXPECT_TRUE(BannerThen(outcome.err, c.message));
  }
  EXPECT_FALSE(exists("missing"));
  EXPECT_FALSE(exists("printer.out"));
  EXPECT_EQ(read_file(path("readonly.prn")), "keep me\n");
}

// Standard output or standard error closed, or pipes nobody reads (as in
// `vellumix ... | true`): the listing still reaches the printer whole.
TEST_F(HostileRun, ClosedOrBrokenConsoleLeavesTheListingComplete) {
  std::string text;
  for (int i = 1; i <= 120; ++i) text += "line " + std::to_string(i) + "\n";
  write_file("a.c", text);
  write_file("b.txt", "b\tb\n");
  struct Case {
    const char* what;
    const char* redirection;  // applied by the shell before the program starts
    bool broken_pipes;
  };
  const Case cases[] = {
      {"broken pipes", "", true},
      {"standard output closed", ">&-", false},
      {"standard error closed", "2>&-", false},
      {"both closed", ">&- 2>&-", false},
      {"all three closed", "<&- >&- 2>&-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Command command = this->command({"a.c", "missing.c", "b.txt"});
    command.broken_output = c.broken_pipes;
    if (*c.redirection != '\0') {
      command.args.insert(command.args.begin(),
                          {"-c", std::string("exec \"$0\" \"$@\" ") + c.redirection, command.program});
      command.program = "/bin/sh";
    }
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit_status, 2);  // missing.c
    std::string printed = printer();
    std::vector<PrintedFile> files = {{"A.C", 4, text}, {"B.TXT", 8, "b\tb\n"}};
    EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
  }
}

// Interrupted at the first or the second pause, the program restores the
// terminal, ends by the signal, and the pages before the pause are on the
// printer; interrupted before its first byte, it leaves the earlier listing
// there as it was.
TEST_F(HostileRun, SignalDuringThePauseRestoresTheTerminal) {
  std::string text;
  for (int i = 1; i <= 120; ++i) text += "line " + std::to_string(i) + "\n";
  write_file("a.c", text);
  for (int sig : {SIGINT, SIGTERM}) {
    for (int pauses_answered : {0, 1}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + " after " + std::to_string(pauses_answered));
      const std::string earlier = "an earlier listing\r\n\f";
      write_file("printer.out", earlier);
      PtySession session(command({"-p", "a.c"}));
      ASSERT_EQ(session.start_error(), "");
      for (int i = 0; i <= pauses_answered; ++i) {
        ASSERT_TRUE(session.await_text(kPrompt, kWaitMs)) << session.screen();
        ASSERT_TRUE(session.await_raw_mode(kWaitMs));
        if (i < pauses_answered) session.send("k");
      }
      kill(session.pid(), sig);
      Outcome outcome = session.wait_for_exit(kWaitMs);
      EXPECT_FALSE(outcome.timed_out);
      EXPECT_EQ(outcome.signal, sig);
      EXPECT_EQ(modes_text(session.modes()), modes_text(session.initial_modes()));
      std::string printed = printer();
      if (pauses_answered == 0) {
        EXPECT_EQ(printed, earlier);
        continue;
      }
      std::optional<Stamps> stamps = stamps_at(printed, 0, "A.C");
      ASSERT_TRUE(stamps);
      std::vector<std::string> pages = pages_of_file({"A.C", 4, text}, {}, *stamps);
      EXPECT_TRUE(SameBytes(printed, joined(pages, 1)));
    }
  }
}

// 100,000 file arguments: a thousand files named a hundred times over,
// every one printed, in order. The time is shown as a figure, not judged.
TEST_F(HostileRun, HundredThousandFileArgumentsAreAllPrinted) {
  const int files_made = 1000, rounds = 100;
  std::filesystem::create_directory(path("f"));
  for (int i = 1; i <= files_made; ++i) {
    write_file("f/" + std::to_string(i), "file " + std::to_string(i) + "\n");
  }
  std::vector<std::string> args;
  std::vector<PrintedFile> files;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 1; i <= files_made; ++i) {
      args.push_back(std::to_string(i));
      files.push_back({args.back(), 8, "file " + args.back() + "\n"});
    }
  }
  Command command = this->command(args);
  command.cwd = path("f");
  command.env = {"VELLUMIX_PRINTER=" + printer_path()};
  auto started = std::chrono::steady_clock::now();
  Outcome outcome = e2e::run(command);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("[ figures  ] %zu file arguments: %.2f s\n", args.size(), seconds);
  ASSERT_EQ(outcome.start_error, "");
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_TRUE(BannerThen(outcome.err, ""));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
}

// Linux passes no single argument longer than 128 KiB (with its NUL), so
// the longest there can be stands in for the huge argument: as a width,
// as a name that cannot be opened and as a pattern that matches nothing.
TEST_F(HostileRun, LongestPossibleArgumentIsHandled) {
  const std::size_t longest = 128 * 1024 - 1;
  write_file("a.c", "alpha\n");
  const std::string width = "-w" + std::string(longest - 2, '9');
  const std::string name(longest, 'n');
  const std::string pattern = std::string(longest - 1, 'p') + "*";
  Outcome outcome = run({width, name, pattern, "a.c"});
  ASSERT_EQ(outcome.start_error, "");
  EXPECT_EQ(outcome.exit_status, 2);
  std::string upper_name(longest, 'N');
  std::string upper_pattern = std::string(longest - 1, 'P') + "*";
  EXPECT_TRUE(BannerThen(outcome.err, cannot_open(upper_name, name, kNameTooLong) +
                                          cannot_open(upper_pattern, pattern, kNameTooLong)));
  EXPECT_EQ(outcome.out, announcement("A.C"));
  std::string printed = printer();
  Layout wide;
  wide.page_width = 500;
  EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, "alpha\n"}}, wide, printed, outcome)));
}

}  // namespace
}  // namespace e2e
