#include <atomic>

#include <windows.h>

#include "os/keyboard.h"

namespace vellumix {

namespace {

// Ctrl-C and Ctrl-Break run their handler on a thread of their own, so the
// console mode to put back is kept here, set just for the length of a wait.
std::atomic<HANDLE> waiting_input{INVALID_HANDLE_VALUE};
std::atomic<DWORD> saved_mode{0};

BOOL WINAPI restore_console_and_end(DWORD) {
  HANDLE input = waiting_input.load();
  if (input != INVALID_HANDLE_VALUE) SetConsoleMode(input, saved_mode.load());
  return FALSE;  // the default handler then ends the program
}

// Shift, Ctrl, Alt and the lock keys alone are no key press.
bool is_modifier(WORD key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL:
    case VK_NUMLOCK: case VK_SCROLL: case VK_LWIN: case VK_RWIN:
      return true;
    default:
      return false;
  }
}

// One key press is one key-down record, arrows and function keys included
// (their scan code comes in the same record), so one key answers one pause.
void read_one_key(HANDLE input) {
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputA(input, &record, 1, &got)) return;
    if (got != 1 || record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (key.bKeyDown && !is_modifier(key.wVirtualKeyCode)) return;
  }
}

}  // namespace

// The keyboard is the console's own input, CONIN$, whatever standard input
// is redirected from; a process without a console returns at once.
void TerminalKeyboard::wait_for_key(std::string_view) {
  HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) {
    saved_mode = mode;
    waiting_input = input;
    SetConsoleCtrlHandler(restore_console_and_end, TRUE);
    // Key events are taken as they come and never echoed; this mode keeps
    // Ctrl-C an interrupt and leaves mouse and window events out.
    SetConsoleMode(input, ENABLE_PROCESSED_INPUT);
    read_one_key(input);
    SetConsoleMode(input, mode);
    waiting_input = INVALID_HANDLE_VALUE;
    SetConsoleCtrlHandler(restore_console_and_end, FALSE);
  }
  CloseHandle(input);
}

}  // namespace vellumix
