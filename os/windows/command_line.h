#pragma once

#include <string>
#include <vector>

namespace vellumix {

// One argument as the program started with it reads it back from its
// command line (CommandLineToArgvW's and the C runtime's rules): as it is
// when it is not empty and holds no blank or quote; else in quotes, each
// quote inside escaped by a backslash and the backslashes before a quote
// (or before the closing quote) doubled. Backslashes elsewhere stay one.
inline std::wstring quoted_argument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

// The command line of a program started with `args` (args[0] its name),
// the arguments quoted one by one and parted by a space.
inline std::wstring command_line(const std::vector<std::wstring>& args) {
  std::wstring line;
  for (const std::wstring& arg : args) {
    if (!line.empty()) line += L' ';
    line += quoted_argument(arg);
  }
  return line;
}

}  // namespace vellumix
