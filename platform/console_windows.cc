#include <string>

#include <windows.h>

#include "platform/console.h"

namespace vellumix {

namespace {

// Console text ends its lines with CR LF: every "\n" goes out as "\r\n".
void write_text(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  std::string lines;
  lines.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  const char* data = lines.data();
  std::size_t left = lines.size();
  while (left > 0) {
    DWORD done = 0;
    if (!WriteFile(handle, data, DWORD(left), &done, nullptr) || done == 0) return;
    data += done;
    left -= done;
  }
}

}  // namespace

void StdConsole::out(std::string_view text) { write_text(STD_OUTPUT_HANDLE, text); }

void StdConsole::err(std::string_view text) { write_text(STD_ERROR_HANDLE, text); }

}  // namespace vellumix
