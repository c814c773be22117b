// Standard error as a progress terminal on Windows: a console, whose line
// is rewritten over with spaces (it need not know ANSI codes), and whose
// lines end in CR LF when written as bytes.

#include <windows.h>

#include "os/windows/write_all.h"
#include "printers/job_progress.h"

namespace vellumix {

namespace {

class StandardError : public ProgressTerminal {
 public:
  void write(std::string_view bytes) override {
    write_all(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), bytes.size());
  }
  std::string_view clear_rest() const override { return ""; }
  std::string_view line_end() const override { return "\r\n"; }
};

}  // namespace

ProgressTerminal* standard_error_terminal() {
  static StandardError terminal;
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0 ? &terminal : nullptr;
}

}  // namespace vellumix
