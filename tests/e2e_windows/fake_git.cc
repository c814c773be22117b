// A stand-in for git (built as git.exe in a folder of its own) for the
// spooler test of --changes under wine, where no git for Windows is
// installed. It answers what --changes asks, whatever the file:
//   diff ...                          two lines added after line 2
//   rev-parse --is-inside-work-tree   true
//   rev-parse --short ...             abc1234
//   ls-files -- NAME                  NAME (the file is tracked)
// and anything else fails with status 128, as git does.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  int at = 1;
  if (at + 1 < argc && std::strcmp(argv[at], "-C") == 0) at += 2;
  if (at >= argc) return 128;
  const char* command = argv[at];
  if (std::strcmp(command, "diff") == 0) {
    std::fputs("diff --git a/f b/f\n--- a/f\n+++ b/f\n@@ -2,0 +3,2 @@\n+added\n+added\n", stdout);
    return 0;
  }
  if (std::strcmp(command, "rev-parse") == 0 && at + 1 < argc) {
    std::fputs(std::strcmp(argv[at + 1], "--is-inside-work-tree") == 0 ? "true\n" : "abc1234\n",
               stdout);
    return 0;
  }
  if (std::strcmp(command, "ls-files") == 0) {
    std::printf("%s\n", argv[argc - 1]);
    return 0;
  }
  std::fputs("fatal: not known to this stand-in\n", stderr);
  return 128;
}
