#pragma once

#include <string_view>

#include "ports/io.h"

namespace vellumix {

// The console as a run sees it: with --quiet the "Now printing" lines are
// left out; when the listing goes to standard output, they go to standard
// error, so standard output carries the listing alone.
class RunConsole : public Console {
 public:
  enum class Out { shown, to_err, dropped };
  RunConsole(Console& console, Out out) : console_(console), out_(out) {}
  void out(std::string_view text) override {
    if (out_ == Out::shown) console_.out(text);
    if (out_ == Out::to_err) console_.err(text);
  }
  void err(std::string_view text) override { console_.err(text); }

 private:
  Console& console_;
  Out out_;
};

}  // namespace vellumix
