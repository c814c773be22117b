#pragma once

#include "listing/io.h"

namespace vellumix {

// Reads one key from the user's terminal, never from standard input,
// without echo. A key that sends several bytes (arrows, function keys) is
// read whole. The terminal's modes are put back afterwards, and also when
// an interrupt or termination signal arrives during the wait; the program
// then ends by that signal. With no terminal the call returns at once.
class TerminalKeyboard : public Keyboard {
 public:
  void wait_for_key(std::string_view prompt) override;
};

}  // namespace vellumix
