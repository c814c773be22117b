#pragma once

#include "ports/io.h"

namespace vellumix {

// Reads one key from the user's terminal, never from standard input,
// without echo. A key that sends several bytes (arrows, function keys) is
// read whole. The terminal's modes are put back afterwards, and also when
// an interrupt or termination signal arrives during the wait; the program
// then ends by that signal. A stop during the wait (Ctrl-Z) puts them back
// before the program stops; continued in the foreground, the wait takes its
// key mode again, shows the prompt again on standard error and waits on.
// In the background it leaves the modes alone: its read stops it (SIGTTIN)
// until it is in the foreground again. With no terminal the call returns
// at once.
class TerminalKeyboard : public Keyboard {
 public:
  void wait_for_key(std::string_view prompt) override;
};

}  // namespace vellumix
