// Standard error as a progress terminal on POSIX: an ANSI terminal, which
// clears the rest of a line with "\033[K".

#include <unistd.h>

#include "os/posix/write_all.h"
#include "printers/job_progress.h"

namespace vellumix {

namespace {

class StandardError : public ProgressTerminal {
 public:
  void write(std::string_view bytes) override {
    write_all(STDERR_FILENO, bytes.data(), bytes.size());
  }
  std::string_view clear_rest() const override { return "\033[K"; }
  std::string_view line_end() const override { return "\n"; }
};

}  // namespace

ProgressTerminal* standard_error_terminal() {
  static StandardError terminal;
  return ::isatty(STDERR_FILENO) == 1 ? &terminal : nullptr;
}

}  // namespace vellumix
