// The print queue printer, with plain shell commands standing in for lp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "os/input_files.h"
#include "printers/local_printer.h"
#include "os/process_setup.h"

namespace vellumix {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bytes with every value and line ends of all kinds, as a listing has them.
std::string sample_bytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    bytes += "0001: line\r\n\f\t";
    bytes += char(i % 256);
  }
  bytes.resize(size);
  return bytes;
}

class QueuePrinterTest : public ::testing::Test {
 protected:
  // As in the program: a broken pipe is an error from write, not a signal.
  static void SetUpTestSuite() { prepare_process(); }

  void SetUp() override {
    char pattern[] = "/tmp/vellumix-queue-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Sends `bytes` to the queue `setting` in writes of `piece` bytes and
  // closes it; false when a write or the close reported PrinterError.
  static bool delivered(const std::string& setting, const std::string& bytes,
                        std::size_t piece = 1 << 16) {
    std::unique_ptr<Printer> printer = open_local_printer(setting, Format::raw);
    if (!printer) return false;
    try {
      for (std::size_t at = 0; at < bytes.size(); at += piece) {
        printer->write(bytes.data() + at, std::min(piece, bytes.size() - at));
      }
      printer->close();
    } catch (const PrinterError&) {
      return false;
    }
    return true;
  }

  std::string dir_;
};

TEST_F(QueuePrinterTest, CommandReceivesEveryByteUnchanged) {
  struct Case {
    std::size_t size;
    std::size_t piece;
  } cases[] = {{1, 1}, {300, 7}, {70000, 1 << 16}, {3 << 20, 1 << 16}};
  for (const Case& c : cases) {
    std::string bytes = sample_bytes(c.size);
    std::string out = path("out");
    EXPECT_TRUE(delivered("|cat > '" + out + "'", bytes, c.piece)) << c.size;
    EXPECT_EQ(read_file(out), bytes) << "size " << c.size << ", writes of " << c.piece;
  }
}

TEST_F(QueuePrinterTest, ShellSyntaxReachesTheShell) {
  std::string out = path("out");
  EXPECT_TRUE(delivered("|tr a-z A-Z | sed 's/^/> /' > '" + out + "'", "abc\ndef\n"));
  EXPECT_EQ(read_file(out), "> ABC\n> DEF\n");
}

TEST_F(QueuePrinterTest, CommandsThatDoNotTakeTheJobFail) {
  // Each small enough to fit the pipe, or big enough to outlast an early
  // exit: either way the job must not count as printed.
  struct Case {
    const char* command;
    std::size_t size;
  } cases[] = {
      {"|false", 10},
      {"|cat > /dev/null; exit 3", 10},
      {"|cat > /dev/null; kill -TERM $$", 10},
      {"|vellumix-no-such-command-here", 10},
      {"|vellumix-no-such-command-here", 1 << 20},
      {"|exit 0", 1 << 20},                  // never reads a byte
      {"|head -c 100 > /dev/null", 1 << 20},  // reads a little, exits 0
      {"|cat > /dev/full", 10},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(delivered(c.command, sample_bytes(c.size))) << c.command << ", " << c.size;
  }
}

TEST_F(QueuePrinterTest, CommandGetsTheDefaultBrokenPipeSignal) {
  // The program ignores SIGPIPE for itself; the command must not inherit
  // that, or `a | b` inside it would leave `a` running after `b` ended.
  EXPECT_FALSE(delivered("|cat > /dev/null; kill -PIPE $$", "x"));
}

TEST_F(QueuePrinterTest, NothingWrittenStartsNothing) {
  std::string marker = path("started");
  std::string setting = "|touch '" + marker + "'; cat > /dev/null";
  {
    std::unique_ptr<Printer> printer = open_local_printer(setting, Format::raw);
    ASSERT_NE(printer, nullptr);
    printer->write("", 0);
    printer->flush();
    EXPECT_NO_THROW(printer->close());
  }
  { std::unique_ptr<Printer> dropped = open_local_printer(setting, Format::raw); }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(QueuePrinterTest, OneCommandForTheWholeRun) {
  std::string starts = path("starts");
  std::string out = path("out");
  std::unique_ptr<Printer> printer =
      open_local_printer("|echo start >> '" + starts + "'; cat > '" + out + "'", Format::raw);
  for (const char* page : {"first\f", "second\f", "third\f"}) {
    printer->write(page, std::char_traits<char>::length(page));
    printer->flush();
  }
  printer->close();
  EXPECT_EQ(read_file(starts), "start\n");
  EXPECT_EQ(read_file(out), "first\fsecond\fthird\f");
}

TEST_F(QueuePrinterTest, FlushedBytesReachTheCommandBeforeTheClose) {
  // The pause prompt follows a flush: the page before it must already be
  // with the command, not held back until the end of the run.
  std::string out = path("out");
  std::unique_ptr<Printer> printer = open_local_printer("|cat > '" + out + "'", Format::raw);
  printer->write("page one\f", 9);
  printer->flush();
  for (int i = 0; i < 500 && read_file(out).size() < 9; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(read_file(out), "page one\f");
  printer->close();
}

TEST_F(QueuePrinterTest, CommandInheritsNoOpenFilesOfTheProgram) {
  std::string input = path("input.c");
  std::ofstream(input) << "int x;\n";
  InputFiles files;
  std::unique_ptr<ByteSource> source = files.open(input).source;
  ASSERT_NE(source, nullptr);
  std::unique_ptr<Printer> other_printer = open_local_printer(path("other-printer"), Format::raw);
  ASSERT_NE(other_printer, nullptr);

  // The shell lists its own descriptors once its input has ended.
  std::string fds = path("fds");
  EXPECT_TRUE(delivered("|cat > /dev/null; ls -l /proc/$$/fd > '" + fds + "'", "x"));
  std::string listing = read_file(fds);
  EXPECT_NE(listing, "");
  EXPECT_EQ(listing.find("input.c"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("other-printer"), std::string::npos) << listing;
}

TEST_F(QueuePrinterTest, NamesWithoutTheBarStayFiles) {
  std::string file = path("|not-a-command");
  std::unique_ptr<Printer> printer = open_local_printer(file, Format::raw);
  ASSERT_NE(printer, nullptr);
  printer->write("x", 1);
  printer->close();
  EXPECT_EQ(read_file(file), "x");
}

}  // namespace
}  // namespace vellumix
