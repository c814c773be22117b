// Hostile inputs, end to end: whatever the program is pointed at, it must
// not crash or hang, and every byte it should print reaches the printer.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "hostile.h"

namespace e2e {
namespace {

constexpr int kWaitMs = 10000;

using HostileFiles = Sandbox;

std::string random_bytes(std::size_t size, bool without_ctrl_z) {
  std::mt19937 generator(20261222);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    c = char(generator() & 0xff);
    if (without_ctrl_z && c == 26) c = 'Z';
  }
  return bytes;
}

// Binary input prints as its bytes: NULs dropped, Ctrl-Z ends the text,
// every other byte as it is, whatever line ends the bytes happen to make.
TEST_F(HostileFiles, BinaryFilesPrintAsBytesWithNulsDropped) {
  std::string program = read_file(VELLUMIX_BIN);
  std::string program_whole = program;
  for (char& c : program_whole) c = c == 26 ? 'Z' : c;
  struct Case {
    std::string name, title;
    std::string bytes;
  };
  const Case cases[] = {
      {"prog.bin", "PROG.BIN", program},  // this program, up to its first Ctrl-Z
      {"whole.exe", "WHOLE.EXE", program_whole},
      {"random.dat", "RANDOM.DAT", random_bytes(1 << 20, false)},
      {"noeof.dat", "NOEOF.DAT", random_bytes(1 << 20, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(c.name, c.bytes);
    Outcome outcome = run({c.name});
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.out, announcement(c.title));
    EXPECT_TRUE(BannerThen(outcome.err, ""));
    std::string printed = printer();
    EXPECT_EQ(printed.find('\0'), std::string::npos);
    EXPECT_TRUE(SameBytes(printed, expected({{c.title, 8, c.bytes}}, {}, printed, outcome)));
  }
}

// One line of 10 MiB without a line end: numbered pieces of 499, the last
// one short. The text cycles through the alphabet, so a lost or repeated
// piece shows.
TEST_F(HostileFiles, TenMibLineWithoutLineEndPrintsInPiecesOf499) {
  std::string text(10u << 20, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
  write_file("long.txt", text);
  Outcome outcome = run({"long.txt"});
  EXPECT_EQ(outcome.exit_status, 0);
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"LONG.TXT", 8, text}}, {}, printed, outcome)));
  std::size_t pieces = (text.size() + 498) / 499;
  std::string last = "\r\n" + std::to_string(pieces) + ": " + text.substr((pieces - 1) * 499);
  EXPECT_EQ(printed.size() - printed.rfind(last), last.size() + 3) << "the short last piece";
}

// 499 tabs fill one piece exactly and expand in full at every spacing:
// from a tab stop a tab takes a whole stop, so n tabs are n stops.
TEST_F(HostileFiles, FourHundredNinetyNineTabsExpandFully) {
  struct Case {
    std::string name, title;
    int tab_width;
    std::string text;
    std::string first_line;  // written out longhand; empty: not checked
  };
  std::string mixed;
  while (mixed.size() < 499) mixed += mixed.size() % 3 == 0 ? "x\t" : "\t";
  mixed.resize(499);
  const std::string tabs(499, '\t');
  const Case cases[] = {
      {"tabs.c", "TABS.C", 4, tabs + "\n", std::string(499 * 4, ' ')},
      {"tabs.asm", "TABS.ASM", 6, tabs + "\r\n", std::string(499 * 6, ' ')},
      {"tabs.txt", "TABS.TXT", 8, tabs + "\n", std::string(499 * 8, ' ')},
      {"mixed.txt", "MIXED.TXT", 8, mixed + "\nend\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(c.name, c.text);
    Outcome outcome = run({c.name});
    EXPECT_EQ(outcome.exit_status, 0);
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({{c.title, c.tab_width, c.text}}, {}, printed, outcome)));
    if (!c.first_line.empty()) {
      EXPECT_NE(printed.find("\r\n\r\n0001: " + c.first_line + "\r\n\f"), std::string::npos);
    }
  }
}

// The expansion has named b.c, but by the time its turn comes it is gone.
// The program waits on the FIFO named first, which gives the test that
// moment.
TEST_F(HostileFiles, FileRemovedBetweenExpansionAndPrintingIsReportedOthersPrinted) {
  write_file("a.c", "alpha\n");
  write_file("b.c", "beta\n");
  write_file("c.c", "gamma\n");
  ASSERT_TRUE(make_fifo(path("pipe")));
  std::future<Outcome> running = run_in_background(command({"pipe", "*.c"}));
  int writer = open_fifo_writer(path("pipe"), kWaitMs);
  ASSERT_GE(writer, 0) << "the program never opened the FIFO";
  ASSERT_EQ(unlink(path("b.c").c_str()), 0);
  const std::string piped = "from the pipe\n";
  ASSERT_EQ(write(writer, piped.data(), piped.size()), ssize_t(piped.size()));
  close(writer);
  Outcome outcome = running.get();
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.out, announcement("PIPE") + announcement("A.C") + announcement("C.C"));
  EXPECT_TRUE(BannerThen(outcome.err, cannot_open("B.C", "b.c", kNoSuchFile)));
  std::string printed = printer();
  std::vector<PrintedFile> files = {{"PIPE", 8, piped}, {"A.C", 4, "alpha\n"}, {"C.C", 4, "gamma\n"}};
  EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
}

// The printer is a FIFO the test reads, so the program is held mid-file
// while the file is cut to a quarter. The listing must end cleanly after
// what the program could still read: a whole listing of a prefix of the
// original text, at least the part that is left.
TEST_F(HostileFiles, FileThatShrinksWhilePrintedEndsCleanly) {
  std::string text;
  for (int i = 1; text.size() < (4u << 20); ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "line %08d of the shrinking file\n", i);
    text += line;
  }
  const std::size_t line_size = text.find('\n') + 1, kept = text.size() / 4;
  write_file("shrink.txt", text);
  ASSERT_TRUE(make_fifo(path("printer.fifo")));
  Command command = this->command({"shrink.txt"});
  command.env = environment_with({{"VELLUMIX_PRINTER", path("printer.fifo")}});
  FifoReader printer_end(path("printer.fifo"));
  ASSERT_TRUE(printer_end.is_open());
  std::future<Outcome> running = run_in_background(command);
  ASSERT_TRUE(printer_end.read_until(256 << 10, kWaitMs));
  ASSERT_EQ(truncate(path("shrink.txt").c_str(), off_t(kept)), 0);
  ASSERT_TRUE(printer_end.read_to_end(kWaitMs)) << "the listing never ended";
  Outcome outcome = running.get();
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_TRUE(BannerThen(outcome.err, ""));

  // How much text the listing shows, read from its last line.
  const std::string& printed = printer_end.received();
  std::size_t end = printed.rfind("\r\n\f");
  ASSERT_NE(end, std::string::npos);
  std::size_t start = printed.rfind("\r\n", end - 1) + 2;
  std::size_t colon = printed.find(": ", start);
  std::size_t last_line = std::stoul(printed.substr(start, colon - start));
  std::size_t shown = (last_line - 1) * line_size + (end - colon - 2);
  EXPECT_GE(shown + 1, kept) << "text that was still there is missing";
  EXPECT_LT(shown, text.size()) << "the file was cut only after the program had read it all";
  EXPECT_TRUE(SameBytes(printed, expected({{"SHRINK.TXT", 8, text.substr(0, shown)}}, {},
                                          printed, outcome)));
}

// A directory cannot be opened (status 2, and the reason says it is a
// directory); a FIFO is read like a file until its writer closes;
// /dev/null is an empty file.
TEST_F(HostileFiles, DirectoryFifoAndDevNull) {
  std::filesystem::create_directory(path("sub"));
  write_file("ok.c", "ok\n");
  ASSERT_TRUE(make_fifo(path("pipe")));
  std::string piped;
  for (int i = 1; i <= 120; ++i) piped += "piped line " + std::to_string(i) + "\n";
  std::future<Outcome> running = run_in_background(command({"sub", "pipe", "/dev/null", "ok.c"}));
  int writer = open_fifo_writer(path("pipe"), kWaitMs);
  ASSERT_GE(writer, 0) << "the program never opened the FIFO";
  // In small writes, so that the program sees the lines arrive in parts.
  for (std::size_t at = 0; at < piped.size(); at += 100) {
    std::string part = piped.substr(at, 100);
    ASSERT_EQ(write(writer, part.data(), part.size()), ssize_t(part.size()));
  }
  close(writer);
  Outcome outcome = running.get();
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_TRUE(BannerThen(outcome.err, cannot_open("SUB", "sub", kIsADirectory)));
  EXPECT_EQ(outcome.out, announcement("PIPE") + announcement("NULL") + announcement("OK.C"));
  std::string printed = printer();
  std::vector<PrintedFile> files = {{"PIPE", 8, piped}, {"OK.C", 4, "ok\n"}};
  EXPECT_TRUE(SameBytes(printed, expected(files, {}, printed, outcome)));
}

TEST_F(HostileFiles, UnreadableFileIsReportedAndTheOthersPrint) {
  write_file("secret.c", "hidden\n");
  write_file("ok.c", "ok\n");
  ASSERT_EQ(chmod(path("secret.c").c_str(), 0), 0);
  Command command = this->command({"secret.c", "ok.c", "secret.c"});
  if (std::optional<std::string> why = as_unprivileged(command, dir())) GTEST_SKIP() << *why;
  if (geteuid() != 0 && access(path("secret.c").c_str(), R_OK) == 0) {
    GTEST_SKIP() << "this user can read a file of mode 000";
  }
  Outcome outcome = e2e::run(command);
  if (!outcome.start_error.empty()) GTEST_SKIP() << "cannot run as nobody: " << outcome.start_error;
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_TRUE(BannerThen(outcome.err, cannot_open("SECRET.C", "secret.c", kPermissionDenied) +
                                          cannot_open("SECRET.C", "secret.c", kPermissionDenied)));
  EXPECT_EQ(outcome.out, announcement("OK.C"));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"OK.C", 4, "ok\n"}}, {}, printed, outcome)));
}

// A real read error: the process's own memory reads as an I/O error at
// address 0. The listing of that file is empty, the message names it, the
// next file still prints and the status is 2.
TEST_F(HostileFiles, ReadErrorIsReportedAndTheNextFilePrints) {
  write_file("ok.c", "ok\n");
  Outcome outcome = run({"/proc/self/mem", "ok.c"});
  if (outcome.err.find("Error: Cannot open \"/PROC/SELF/MEM\"...\n") != std::string::npos) {
    GTEST_SKIP() << "/proc/self/mem cannot be opened here";
  }
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_TRUE(BannerThen(outcome.err, "Error: Cannot read \"/PROC/SELF/MEM\"...\n"
                                      "vellumix: cannot read \"/proc/self/mem\": "
                                      "Input/output error\n"));
  EXPECT_EQ(outcome.out, announcement("MEM") + announcement("OK.C"));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({{"OK.C", 4, "ok\n"}}, {}, printed, outcome)));
}

}  // namespace
}  // namespace e2e
