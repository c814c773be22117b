#pragma once

#include <string_view>

#include "ports/io.h"

namespace vellumix {

// The console and keyboard of a pass that reads files without printing
// them (counting their pages before the run draws them): it says nothing
// and never waits.
class SilentConsole final : public Console, public Keyboard {
 public:
  void out(std::string_view) override {}
  void err(std::string_view) override {}
  void wait_for_key(std::string_view) override {}
};

}  // namespace vellumix
