// The pause for paper, driven through a real pseudo-terminal: the program
// finds its keyboard as the controlling terminal, while its standard input
// is /dev/null.

#include <signal.h>
#include <termios.h>

#include <cstring>
#include <filesystem>

#include "sandbox.h"

namespace e2e {
namespace {

const char kPrompt[] = "Press any key to print next page....";
constexpr int kWaitMs = 5000;

using PauseTest = Sandbox;

// Before each page the prompt shows, the terminal reads one key raw and
// silent, and the printer already holds every page before this one.
TEST_F(PauseTest, PromptComesBeforeEachPageWithEarlierPagesAlreadyPrinted) {
  const PrintedFile a{"A.C", 4, lines_text(60)};
  const PrintedFile b{"B.C", 4, lines_text(10)};
  write_file("a.c", a.bytes);
  write_file("b.c", b.bytes);
  PtySession session(command({"-p", "a.c", "b.c"}));
  ASSERT_EQ(session.start_error(), "");

  // What the terminal shows between one prompt and the next.
  const std::string gaps[] = {"", "\r\n", "\r\n" + std::string("Now printing \"B.C\"...\r\n")};
  std::vector<std::string> printed_at_prompt;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("prompt " + std::to_string(k + 1));
    std::optional<std::string> gap = session.await_text(kPrompt, kWaitMs);
    ASSERT_TRUE(gap) << "no prompt; the terminal shows: " << session.screen();
    if (k > 0) {
      EXPECT_EQ(*gap, gaps[k]);
    }
    ASSERT_TRUE(session.await_raw_mode(kWaitMs)) << "the terminal never left canonical mode";
    printed_at_prompt.push_back(printer());
    session.send("z");
  }
  Outcome outcome = session.wait_for_exit(kWaitMs);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.out.substr(outcome.out.rfind(kPrompt)), kPrompt + std::string("\r\n"));
  EXPECT_EQ(modes_text(session.modes()), modes_text(session.initial_modes()))
      << "terminal modes not restored";

  std::string printed = printer();
  std::string full = expected({a, b}, {}, printed, outcome);
  EXPECT_TRUE(SameBytes(printed, full));
  std::vector<std::string> a_pages = pages_of_file(a, {}, {"MM/DD/YY", "HH:MM:SS"});
  EXPECT_EQ(printed_at_prompt[0], "");
  EXPECT_TRUE(SameBytes(printed_at_prompt[1], full.substr(0, a_pages[0].size())));
  EXPECT_TRUE(
      SameBytes(printed_at_prompt[2], full.substr(0, a_pages[0].size() + a_pages[1].size())));
}

// With --pages only the printed pages wait: A.C's page 2 and the run's page
// 4 (B.C's first) here; at each prompt the printer holds what was printed
// before it, and the run ends without a third wait.
TEST_F(PauseTest, WithPagesOnlyThePrintedPagesPause) {
  const PrintedFile a{"A.C", 4, lines_text(120)};
  const PrintedFile b{"B.C", 4, lines_text(60)};
  write_file("a.c", a.bytes);
  write_file("b.c", b.bytes);
  PtySession session(command({"-p", "--pages=2,4", "a.c", "b.c"}));
  ASSERT_EQ(session.start_error(), "");
  std::vector<std::string> printed_at_prompt;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("prompt " + std::to_string(k + 1));
    ASSERT_TRUE(session.await_text(kPrompt, kWaitMs)) << session.screen();
    ASSERT_TRUE(session.await_raw_mode(kWaitMs));
    printed_at_prompt.push_back(printer());
    session.send("z");
  }
  Outcome outcome = session.wait_for_exit(kWaitMs);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_FALSE(outcome.timed_out) << "it waited for a page it does not print";
  std::size_t prompts = 0;
  for (std::size_t at = outcome.out.find(kPrompt); at != std::string::npos;
       at = outcome.out.find(kPrompt, at + 1)) {
    ++prompts;
  }
  EXPECT_EQ(prompts, 2u) << outcome.out;
  const Stamps any{"MM/DD/YY", "HH:MM:SS"};
  const std::size_t page_2 = pages_of_file(a, {}, any)[1].size();
  const std::size_t page_4 = pages_of_file(b, {}, any)[0].size();
  EXPECT_EQ(printed_at_prompt[0], "");
  EXPECT_EQ(printed_at_prompt[1].size(), page_2);
  const std::string printed = printer();
  ASSERT_EQ(printed.size(), page_2 + page_4);
  EXPECT_NE(printed.find("0051: line 51\r\n"), std::string::npos);
  EXPECT_EQ(printed.find("Printout of \"B.C\"\r\n"), page_2) << "B.C's page 1 follows";
  EXPECT_NE(printed.find("0001: line 1\r\n", page_2), std::string::npos);
}

// A key that sends several bytes answers one pause, not one per byte: the
// program must still wait at the second prompt.
TEST_F(PauseTest, OneKeyPressAnswersOnePause) {
  struct Key {
    std::string name;
    std::string bytes;
  };
  const Key keys[] = {
      {"letter", "z"},    {"arrow up", "\x1b[A"},         {"F1", "\x1bOP"},
      {"F5", "\x1b[15~"}, {"e acute, UTF-8", "\xc3\xa9"},
  };
  const PrintedFile a{"A.C", 4, lines_text(60)};
  write_file("a.c", a.bytes);
  const std::size_t first_page = pages_of_file(a, {}, {"MM/DD/YY", "HH:MM:SS"})[0].size();
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    PtySession session(command({"-p", "a.c"}));
    ASSERT_EQ(session.start_error(), "");
    ASSERT_TRUE(session.await_text(kPrompt, kWaitMs)) << session.screen();
    ASSERT_TRUE(session.await_raw_mode(kWaitMs));
    session.send(key.bytes);
    std::optional<std::string> gap = session.await_text(kPrompt, kWaitMs);
    ASSERT_TRUE(gap) << "no second prompt; the terminal shows: " << session.screen();
    EXPECT_EQ(*gap, "\r\n") << "the key was echoed or more was written";
    EXPECT_TRUE(session.still_running_after(500))
        << "the rest of the key's bytes answered the second pause";
    EXPECT_EQ(printer().size(), first_page);
    session.send("z");
    Outcome outcome = session.wait_for_exit(kWaitMs);
    EXPECT_EQ(outcome.exit_status, 0);
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({a}, {}, printed, outcome)));
    EXPECT_EQ(modes_text(session.modes()), modes_text(session.initial_modes()))
        << "terminal modes not restored";
  }
}

// Interrupted while it waits for a key, the program gives the terminal back
// as it found it and ends as interrupted.
TEST_F(PauseTest, InterruptDuringPauseRestoresTheTerminal) {
  write_file("a.c", lines_text(60));
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    PtySession session(command({"-p", "a.c"}));
    ASSERT_EQ(session.start_error(), "");
    ASSERT_TRUE(session.await_text(kPrompt, kWaitMs)) << session.screen();
    ASSERT_TRUE(session.await_raw_mode(kWaitMs));
    kill(session.pid(), sig);
    Outcome outcome = session.wait_for_exit(kWaitMs);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.signal, sig);
    EXPECT_EQ(modes_text(session.modes()), modes_text(session.initial_modes()))
        << "terminal modes not restored";
  }
}

// Job control at the pause, with the test as the shell: the program runs
// as a job in its own process group. Each case stops it at the first of
// its two pauses and brings it back; the helper then answers both pauses.
class PauseJobTest : public Sandbox {
 protected:
  PauseJobTest() : file_{"A.C", 4, lines_text(60)} {}
  void SetUp() override {
    Sandbox::SetUp();
    write_file("a.c", file_.bytes);
  }

  // The prompt shown again after the job came back to the foreground has
  // just been awaited: it must be in key mode and wait for one key, then
  // show the second prompt with nothing else before it, and end as usual.
  void answer_both_pauses(PtySession& session) {
    ASSERT_TRUE(session.await_raw_mode(kWaitMs)) << "back in the foreground, no key mode";
    EXPECT_EQ(printer(), "") << "the stop answered the pause";
    session.send("z");
    std::optional<std::string> gap = session.await_text(kPrompt, kWaitMs);
    ASSERT_TRUE(gap) << "no second prompt; the terminal shows: " << session.screen();
    EXPECT_EQ(*gap, "\r\n");
    ASSERT_TRUE(session.await_raw_mode(kWaitMs));
    session.send("z");
    Outcome outcome = session.wait_for_exit(kWaitMs);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.signal, 0);
    std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({file_}, {}, printed, outcome)));
    EXPECT_EQ(modes_text(session.modes()), modes_text(session.initial_modes()))
        << "terminal modes not restored";
  }

  const PrintedFile file_;
};

// Stopped during the wait and brought back with fg, the program shows the
// prompt again (the shell has written over it) and waits for a key in key
// mode. Ctrl-Z gives the terminal back as it was before the program stops,
// twice in a row; SIGSTOP cannot be caught, so only the return is checked.
TEST_F(PauseJobTest, StoppedAndBroughtBackItPromptsAgainAndWaitsForTheKey) {
  struct Stop {
    std::string name;
    int signal;
    bool modes_given_back;
  };
  const Stop stops[] = {{"Ctrl-Z typed", SIGTSTP, true}, {"SIGSTOP sent", SIGSTOP, false}};
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    std::filesystem::remove(printer_path());  // an earlier listing stays until the first byte
    PtySession session(command({"-p", "a.c"}), true);
    ASSERT_EQ(session.start_error(), "");
    ASSERT_TRUE(session.await_text(kPrompt, kWaitMs)) << session.screen();
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE("stop " + std::to_string(round));
      ASSERT_TRUE(session.await_raw_mode(kWaitMs));
      if (stop.signal == SIGTSTP) {
        session.send("\x1a");
      } else {
        kill(-session.pid(), SIGSTOP);
      }
      ASSERT_EQ(session.await_stop(kWaitMs), stop.signal) << session.screen();
      if (stop.modes_given_back) {
        EXPECT_EQ(modes_text(session.modes()), modes_text(session.initial_modes()))
            << "stopped with the terminal still in key mode";
      }
      session.fg();
      std::optional<std::string> gap = session.await_text(kPrompt, kWaitMs);
      ASSERT_TRUE(gap) << "no prompt after fg; the terminal shows: " << session.screen();
      EXPECT_EQ(*gap, "");
    }
    answer_both_pauses(session);
  }
}

// Continued in the background (bg), the program must leave the terminal's
// modes to the shell that holds it: its read stops it by SIGTTIN, not a
// mode change by SIGTTOU. Brought to the foreground, it carries on as
// after fg. The shell has modes of its own meanwhile, as a line editor does.
TEST_F(PauseJobTest, ContinuedInTheBackgroundItStopsAtTheReadAndLeavesTheModes) {
  PtySession session(command({"-p", "a.c"}), true);
  ASSERT_EQ(session.start_error(), "");
  ASSERT_TRUE(session.await_text(kPrompt, kWaitMs)) << session.screen();
  ASSERT_TRUE(session.await_raw_mode(kWaitMs));
  session.send("\x1a");
  ASSERT_EQ(session.await_stop(kWaitMs), SIGTSTP);

  termios shell_modes = session.initial_modes();
  shell_modes.c_lflag &= ~tcflag_t(ICANON | ECHO);
  shell_modes.c_cc[VMIN] = 1;
  session.set_modes(shell_modes);
  session.bg();
  ASSERT_EQ(session.await_stop(kWaitMs), SIGTTIN) << session.screen();
  EXPECT_EQ(modes_text(session.modes()), modes_text(shell_modes))
      << "terminal modes changed from the background";

  session.set_modes(session.initial_modes());
  session.fg();
  std::optional<std::string> gap = session.await_text(kPrompt, kWaitMs);
  ASSERT_TRUE(gap) << "no prompt after fg; the terminal shows: " << session.screen();
  EXPECT_EQ(*gap, "") << "the background job wrote to the terminal";
  answer_both_pauses(session);
}

// With no terminal to read a key from, -p must not hold up a batch run.
TEST_F(PauseTest, WithoutTerminalThePauseDoesNotWait) {
  const PrintedFile a{"A.C", 4, lines_text(60)};
  write_file("a.c", a.bytes);
  Command command = this->command({"-p", "a.c"});
  command.timeout_seconds = 10;
  Outcome outcome = e2e::run(command);
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_status, 0);
  std::string prompt_line = kPrompt + std::string("\n");
  EXPECT_TRUE(BannerThen(outcome.err, prompt_line + prompt_line));
  std::string printed = printer();
  EXPECT_TRUE(SameBytes(printed, expected({a}, {}, printed, outcome)));
}

}  // namespace
}  // namespace e2e
