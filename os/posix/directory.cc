#include "os/directory.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <new>

namespace vellumix {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool SystemDirectorySearch::exists(const std::string& path) {
  struct stat info;
  // lstat: a dangling symbolic link is still an entry of that name.
  return lstat(path.c_str(), &info) == 0;
}

void SystemDirectorySearch::find(const std::string& pattern, std::vector<std::string>& names) {
  std::size_t slash = pattern.rfind('/');
  std::string directory = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  const char* name_pattern = pattern.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  // Closed also when storing a name runs out of memory.
  std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  // opendir allocates its buffer: a full heap is no unreadable directory.
  if (!dir && errno == ENOMEM) throw std::bad_alloc();
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    errno = 0;
    int result = fnmatch(name_pattern, entry->d_name, FNM_NOESCAPE | FNM_PERIOD);
    if (result == 0) {
      names.emplace_back(entry->d_name);
    } else if (result != FNM_NOMATCH && errno == ENOMEM) {
      throw std::bad_alloc();
    }
  }
}

}  // namespace vellumix
