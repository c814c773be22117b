// A program for the tests of running programs: writes each of its
// arguments, as the system's command-line rules read them back, on a line
// of its own to standard output, "first error line" and another line to
// standard error, and ends with the number of arguments as its status.
// Its standard output is binary, as git's is: each line ends in LF alone.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return 255;
  _setmode(_fileno(stdout), _O_BINARY);
  for (int i = 1; i < count; ++i) {
    char text[4096];
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, args[i], -1, text, sizeof text, nullptr, nullptr);
    std::fwrite(text, 1, length > 0 ? std::size_t(length - 1) : 0, stdout);
    std::fputc('\n', stdout);
  }
  std::fputs("first error line\r\nsecond error line\r\n", stderr);
  std::fflush(stdout);
  LocalFree(args);
  return count - 1;
}
