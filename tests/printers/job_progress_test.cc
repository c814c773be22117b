#include "printers/job_progress.h"

#include <gtest/gtest.h>

namespace vellumix {
namespace {

// A terminal that keeps what it was given, as a POSIX terminal (which
// clears the rest of a line with a code) or a Windows console (which has
// the line padded with spaces instead).
class RecordingTerminal : public ProgressTerminal {
 public:
  RecordingTerminal(std::string_view clear_rest, std::string_view line_end)
      : clear_rest_(clear_rest), line_end_(line_end) {}
  void write(std::string_view bytes) override { written += bytes; }
  std::string_view clear_rest() const override { return clear_rest_; }
  std::string_view line_end() const override { return line_end_; }

  std::string written;

 private:
  std::string_view clear_rest_, line_end_;
};

TEST(JobName, NamesTheJobAndThePrinterAsGiven) {
  EXPECT_EQ(job_name(12, "printer:office"), "job 12 on printer \"printer:office\"");
  // A spooler's job numbers are unsigned 32-bit.
  EXPECT_EQ(job_name(4294967295u, "printer:"), "job 4294967295 on printer \"printer:\"");
}

TEST(ProgressLine, RewritesItsLineInPlaceAndEndsItOnce) {
  struct Case {
    const char* what;
    std::string_view clear_rest;
    std::string_view line_end;
    std::string expected;
  } cases[] = {
      {"a terminal that clears the rest of the line", "\033[K", "\n",
       "\rvellumix: job 7: pending\033[K"
       "\rvellumix: job 7: held\033[K"
       "\rvellumix: job 7: processing, 1 page(s) done\033[K"
       "\n"},
      {"a console that has the line padded over what was there", "", "\r\n",
       "\rvellumix: job 7: pending"
       "\rvellumix: job 7: held   "
       "\rvellumix: job 7: processing, 1 page(s) done"
       "\r\n"},
  };
  for (const Case& c : cases) {
    RecordingTerminal terminal(c.clear_rest, c.line_end);
    {
      ProgressLine progress(&terminal);
      progress.show("job 7: pending");
      progress.show("job 7: held");
      progress.show("job 7: processing, 1 page(s) done");
      progress.end();
      progress.end();
    }
    EXPECT_EQ(terminal.written, c.expected) << c.what;
  }
}

// A line ended early (before a failure is told) starts afresh: no padding
// over the old one, which is no longer there to cover.
TEST(ProgressLine, StartsAfreshAfterItsEnd) {
  RecordingTerminal terminal("", "\r\n");
  ProgressLine progress(&terminal);
  progress.show("a long line of state");
  progress.end();
  progress.show("short");
  EXPECT_EQ(terminal.written, "\rvellumix: a long line of state\r\n\rvellumix: short");
}

TEST(ProgressLine, EndsOnlyALineItShowed) {
  for (std::string_view clear : {"\033[K", ""}) {
    RecordingTerminal terminal(clear, "\n");
    {
      ProgressLine progress(&terminal);
      progress.end();
    }
    EXPECT_EQ(terminal.written, "");
    {
      ProgressLine progress(&terminal);
      progress.show("done");
    }
    EXPECT_EQ(terminal.written.substr(terminal.written.size() - 1), "\n")
        << "the line is ended when the progress goes";
  }
}

// A printer's name or words with control characters cannot command the
// terminal the line is shown on; the line's own codes stay.
TEST(ProgressLine, ShowsControlCharactersOfTheTextEscaped) {
  RecordingTerminal terminal("\033[K", "\n");
  ProgressLine progress(&terminal);
  progress.show(job_name(3, "printer:\033]0;x\a") + " is printing");
  EXPECT_EQ(terminal.written,
            "\rvellumix: job 3 on printer \"printer:\\e]0;x\\a\" is printing\033[K");
}

}  // namespace
}  // namespace vellumix
