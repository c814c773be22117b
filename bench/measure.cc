// Runs one command and prints its wall time and peak resident memory:
//
//   measure [-r N] [-o FILE] -- COMMAND [ARG...]
//   -> "<seconds> <peak RSS in KiB> <exit status> <CPU seconds>"
//
// The CPU seconds are the command's user and system time together, its
// children's included.
//
// With -o the command's standard output goes to FILE, created or truncated
// by the child after the clock has started, so that opening the output
// counts for every tool alike. Standard error goes to /dev/null.
//
// With -r the command runs N times, one after another, and the line gives
// the median wall time of one run, the largest peak of any run and the
// first status that was not 0 (else 0), and the median CPU time of one run. A start-up takes a millisecond or
// two, which one run cannot time against the noise of a shared machine;
// timing each run here keeps the shell's own fork and exec out of it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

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
  std::fprintf(stderr, "usage: measure [-r N] [-o FILE] -- COMMAND [ARG...]\n");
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

struct Run {
  double seconds;
  double cpu_seconds;
  long peak_kib;
  int code;
};

// Runs the command once; false when it could not be started or waited for.
bool run_once(const char* out, char** command, Run& run) {
  double start = now();
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) run_child(out, command);
  int status = 0;
  rusage usage_of_child;
  if (wait4(child, &status, 0, &usage_of_child) < 0) return false;
  run.seconds = now() - start;
  run.peak_kib = usage_of_child.ru_maxrss;
  auto seconds_of = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  run.cpu_seconds = seconds_of(usage_of_child.ru_utime) + seconds_of(usage_of_child.ru_stime);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = nullptr;
  long repeats = 1;
  int i = 1;
  while (i + 1 < argc && argv[i][0] == '-' && std::strcmp(argv[i], "--") != 0) {
    if (std::strcmp(argv[i], "-o") == 0) {
      out = argv[i + 1];
    } else if (std::strcmp(argv[i], "-r") == 0) {
      char* end = nullptr;
      repeats = std::strtol(argv[i + 1], &end, 10);
      if (*end != '\0' || repeats < 1) usage();
    } else {
      usage();
    }
    i += 2;
  }
  if (i >= argc || std::strcmp(argv[i], "--") != 0 || i + 1 >= argc) usage();
  char** command = argv + i + 1;

  std::vector<double> seconds, cpu_seconds;
  long peak_kib = 0;
  int code = 0;
  for (long n = 0; n < repeats; ++n) {
    Run run;
    if (!run_once(out, command, run)) return 1;
    seconds.push_back(run.seconds);
    cpu_seconds.push_back(run.cpu_seconds);
    peak_kib = std::max(peak_kib, run.peak_kib);
    if (code == 0) code = run.code;
  }
  std::sort(seconds.begin(), seconds.end());
  std::sort(cpu_seconds.begin(), cpu_seconds.end());
  std::printf("%.6f %ld %d %.6f\n", seconds[seconds.size() / 2], peak_kib, code,
              cpu_seconds[cpu_seconds.size() / 2]);
  return 0;
}
