#include <sys/stat.h>

#include <ctime>

#include "os/clock.h"

namespace vellumix {

namespace {

LocalTime local_time_of(std::time_t when) {
  std::tm parts{};
  localtime_r(&when, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace

LocalTime read_local_time() { return local_time_of(std::time(nullptr)); }

FileFacts read_file_facts(const std::string& path) {
  struct stat facts {};
  if (stat(path.c_str(), &facts) != 0) return {};
  FileFacts found{S_ISREG(facts.st_mode), local_time_of(facts.st_mtime)};
  found.size = static_cast<std::uint64_t>(facts.st_size);
  found.changed = std::int64_t(facts.st_ctim.tv_sec) * 1000000000 + facts.st_ctim.tv_nsec;
  return found;
}

}  // namespace vellumix
