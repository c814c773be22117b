#include "os/directory.h"

#include <memory>

#include <windows.h>

namespace vellumix {

namespace {

struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};

}  // namespace

bool SystemDirectorySearch::exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The system matches the whole pattern, drive and directory part included
// (case-blind, "*" and "?"). Hidden and system names are left out, as a
// search that asks only for directories besides ordinary files leaves them.
void SystemDirectorySearch::find(const std::string& pattern, std::vector<std::string>& names) {
  WIN32_FIND_DATAA entry;
  HANDLE first = FindFirstFileA(pattern.c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) return;
  // Closed also when storing a name runs out of memory.
  std::unique_ptr<void, SearchCloser> search(first);
  do {
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    names.emplace_back(entry.cFileName);
  } while (FindNextFileA(first, &entry));
}

}  // namespace vellumix
