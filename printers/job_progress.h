#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumix {

// A job as messages name it: "job 12 on printer "printer:office"".
std::string job_name(long long job_id, const std::string& printer);

// The terminal that a progress line is written on (the program's standard
// error), and how it rewrites a line in place.
class ProgressTerminal {
 public:
  virtual ~ProgressTerminal() = default;
  virtual void write(std::string_view bytes) = 0;
  // What clears the rest of the line after a rewritten one ("\033[K");
  // "" where the terminal has no such code: the line is then padded with
  // spaces over what was there.
  virtual std::string_view clear_rest() const = 0;
  // What ends the line for good ("\n", "\r\n").
  virtual std::string_view line_end() const = 0;
};

// The program's standard error as a progress terminal, asked anew at each
// call; null when it is no terminal (a file, a pipe). The system's code
// provides it: posix/progress_terminal.cc, windows/progress_terminal.cc.
ProgressTerminal* standard_error_terminal();

// The one line that shows where a job is while the run follows it:
// "vellumix: TEXT", rewritten in place by each show(). With no terminal
// (standard error is a file or a pipe) nothing is written at all. end()
// finishes a line that was shown, so that what is written next starts on
// a line of its own: call it before a job's failure is told. Destruction
// ends it too.
class ProgressLine {
 public:
  // `terminal` may be null: standard error is no terminal.
  explicit ProgressLine(ProgressTerminal* terminal) : terminal_(terminal) {}
  ~ProgressLine() { end(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void show(const std::string& text);
  void end();

 private:
  ProgressTerminal* terminal_;
  std::size_t shown_ = 0;  // the length of the line on the terminal, 0 for none
};

}  // namespace vellumix
