#include <string>

#include <windows.h>

#include "os/console.h"
#include "os/windows/write_all.h"
#include "text/visible_controls.h"

namespace vellumix {

namespace {

// Console text ends its lines with CR LF: every "\n" goes out as "\r\n".
// Names in messages are shown with their control characters made visible.
void write_text(DWORD which, std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + 8);
  for (char c : with_visible_controls(text)) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  write_all(GetStdHandle(which), lines.data(), lines.size());
}

}  // namespace

void StdConsole::out(std::string_view text) { write_text(STD_OUTPUT_HANDLE, text); }

void StdConsole::err(std::string_view text) { write_text(STD_ERROR_HANDLE, text); }

}  // namespace vellumix
