#pragma once

#include <string>
#include <vector>

namespace vellumix {

// The file system as the wildcard expansion sees it. Which names a pattern
// matches is the system's own rule; the expansion only sorts and prefixes
// what comes back.
class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;
  // True when path, taken exactly as typed, names an existing entry.
  virtual bool exists(const std::string& path) = 0;
  // Appends to names the name, without its directory, of every entry of
  // the directory named by pattern's directory part (the current one when
  // there is none) whose name matches pattern's last part, in the order
  // the system gives them. Directories count as entries, and "." and ".."
  // may be among the names. A directory that cannot be read adds nothing.
  virtual void find(const std::string& pattern, std::vector<std::string>& names) = 0;
};

}  // namespace vellumix
