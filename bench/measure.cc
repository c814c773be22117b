// Runs one command and prints its wall time and peak resident memory:
//
//   measure [-o FILE] -- COMMAND [ARG...]
//   -> "<seconds> <peak RSS in KiB> <exit status>"
//
// With -o the command's standard output goes to FILE, created or truncated
// by the child after the clock has started, so that opening the output
// counts for every tool alike. Standard error goes to /dev/null.
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: measure [-o FILE] -- COMMAND [ARG...]\n");
  _exit(2);
}

// In the child: redirects standard output and error, then runs the command.
[[noreturn]] void run_child(const char* out, char** command) {
  int sink = open(out ? out : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (sink < 0 || null < 0 || dup2(sink, 1) < 0 || dup2(null, 2) < 0) _exit(126);
  execvp(command[0], command);
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = nullptr;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "-o") == 0) {
    out = argv[i + 1];
    i += 2;
  }
  if (i >= argc || std::strcmp(argv[i], "--") != 0 || i + 1 >= argc) usage();
  char** command = argv + i + 1;

  double start = now();
  pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) run_child(out, command);
  int status = 0;
  rusage usage_of_child;
  if (wait4(child, &status, 0, &usage_of_child) < 0) return 1;
  double seconds = now() - start;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.6f %ld %d\n", seconds, usage_of_child.ru_maxrss, code);
  return 0;
}
