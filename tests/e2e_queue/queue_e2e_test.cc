// The built program printing to a print queue, with plain commands standing
// in for the queue: what reaches the command, when it starts, and how a job
// that does not reach it ends the run.
#include <filesystem>
#include <string>
#include <vector>

#include "sandbox.h"

namespace e2e {
namespace {

const char kPrompt[] = "Press any key to print next page....";
constexpr int kWaitMs = 5000;

class QueueTest : public Sandbox {
 protected:
  // The program with the printer setting `setting` instead of a file.
  Command queue_command(const std::vector<std::string>& args, const std::string& setting) const {
    Command command = Sandbox::command(args);
    command.env = environment_with({{"VELLUMIX_PRINTER", setting}});
    return command;
  }
  Outcome run_queue(const std::vector<std::string>& args, const std::string& setting) const {
    return e2e::run(queue_command(args, setting));
  }
};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(QueueTest, WholeRunGoesToOneCommandAsOneJob) {
  const PrintedFile a{"A.C", 4, "int main()\n{\n\treturn 0;\r\n}\n" + lines_text(60)};
  const PrintedFile b{"B.TXT", 8, "one\ttab\fform feed\n"};
  write_file("a.c", a.bytes);
  write_file("b.txt", b.bytes);
  Outcome outcome = run_queue({"a.c", "b.txt"}, "|echo started >> starts; cat > job");
  ASSERT_EQ(outcome.start_error, "");
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(read_file(path("starts")), "started\n");
  std::string job = read_file(path("job"));
  EXPECT_TRUE(SameBytes(job, expected({a, b}, {}, job, outcome)));
  EXPECT_FALSE(exists("printer.out"));
}

TEST_F(QueueTest, RunsThatPrintNothingSubmitNoJob) {
  write_file("empty.c", "");
  std::filesystem::create_directory(path("dir"));
  struct Case {
    std::vector<std::string> args;
    int status;  // 2: a file named was missed
  };
  const Case cases[] = {
      {{}, 0}, {{"-n", "-w132"}, 0}, {{"missing.c"}, 2}, {{"dir", ""}, 2}, {{"empty.c"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome outcome = run_queue(c.args, "|touch started; cat > /dev/null");
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_FALSE(exists("started")) << "a job was started";
  }
}

TEST_F(QueueTest, JobThatDoesNotReachTheQueueEndsWithStatusOne) {
  // A listing far bigger than the pipe, so a command that stops reading is
  // found while the program is still writing and the run stops there.
  write_file("big.c", lines_text(40000));
  write_file("small.c", lines_text(3));
  // The last line of standard error says why, naming the command as set.
  struct Case {
    std::string setting;
    const char* first_file;
    bool stops_while_writing;
    std::string why;  // after `print command "SETTING" `
  } cases[] = {
      {"|false", "small.c", false, "exited with status 1"},
      {"|cat > /dev/null; exit 3", "small.c", false, "exited with status 3"},
      {"|cat > /dev/null; kill -TERM $$", "small.c", false, "was ended by signal 15 (Terminated)"},
      {"|vellumix-no-such-print-command", "small.c", false, "exited with status 127"},
      {"|exit 0", "big.c", true, "stopped reading the listing"},
      {"|head -c 100 > /dev/null", "big.c", true, "stopped reading the listing"},
      // Ended while the program still writes: the status or signal, not the pipe.
      {"|head -c 100 > /dev/null; exit 4", "big.c", true, "exited with status 4"},
      {"|head -c 100 > /dev/null; kill -KILL $$", "big.c", true, "was ended by signal 9 (Killed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Outcome outcome = run_queue({c.first_file, "small.c"}, c.setting);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit_status, 1);
    std::string failed = printer_write_failed("print command \"" + c.setting + "\" " + c.why);
    EXPECT_TRUE(ends_with(outcome.err, failed)) << outcome.err;
    if (c.stops_while_writing) {
      EXPECT_EQ(outcome.out, announcement("BIG.C"));
    }
  }
}

TEST_F(QueueTest, PauseFindsEachEarlierPageAlreadyWithTheCommand) {
  const PrintedFile a{"A.C", 4, lines_text(120)};
  write_file("a.c", a.bytes);
  e2e::PtySession session(queue_command({"-p", "a.c"}, "|cat > job"));
  ASSERT_EQ(session.start_error(), "");
  std::vector<std::string> pages = pages_of_file(a, {}, {"MM/DD/YY", "HH:MM:SS"});
  std::size_t before = 0;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    SCOPED_TRACE("prompt " + std::to_string(k + 1));
    ASSERT_TRUE(session.await_text(kPrompt, kWaitMs)) << session.screen();
    ASSERT_TRUE(session.await_raw_mode(kWaitMs));
    // The pipe is flushed before the prompt; cat may still be copying.
    std::string job;
    for (int i = 0; i < 200 && (job = read_file(path("job"))).size() < before; ++i) {
      session.still_running_after(10);
    }
    EXPECT_EQ(job.size(), before);
    before += pages[k].size();
    session.send("k");
  }
  Outcome outcome = session.wait_for_exit(kWaitMs);
  EXPECT_EQ(outcome.exit_status, 0);
  std::string job = read_file(path("job"));
  EXPECT_TRUE(SameBytes(job, expected({a}, {}, job, outcome)));
}

}  // namespace
}  // namespace e2e
