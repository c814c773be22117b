#pragma once

#include "ports/io.h"

namespace vellumix {

// Standard output and standard error, written at once and unbuffered, with
// control characters shown visibly (text/visible_controls.h): a name never
// reaches the terminal as a command to it. Write errors are ignored: a
// closed or broken console never stops a run.
class StdConsole : public Console {
 public:
  void out(std::string_view text) override;
  void err(std::string_view text) override;
};

}  // namespace vellumix
