// Prints how long the expansion of one pattern takes over a directory of
// many names, and what it costs in memory. Usage: expand_bench [count]
// (default 100000). Not a test: it checks nothing and only reports.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

#include "os/arguments.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  char dir[] = "/tmp/vellumix-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  // Created in an order unlike the sorted one, so the sort has work to do.
  for (int i = 0; i < count; ++i) {
    std::string path = std::string(dir) + "/f" + std::to_string((i * 7919L) % count) + ".c";
    close(open(path.c_str(), O_WRONLY | O_CREAT, 0644));
  }
  std::string pattern = std::string(dir) + "/*.c";
  std::vector<char*> words{argv[0], pattern.data(), pattern.data()};

  auto start = std::chrono::steady_clock::now();
  vellumix::ArgumentList args = vellumix::program_arguments(int(words.size()), words.data());
  double elapsed = seconds_since(start);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("names in directory:   %d\n", count);
  std::printf("entries made:         %zu (the pattern twice)\n", args.size() - 1);
  std::printf("expansion time:       %.3f s\n", elapsed);
  std::printf("peak resident memory: %ld KB\n", usage.ru_maxrss);
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
  return 0;
}
