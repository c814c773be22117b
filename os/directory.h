#pragma once

#include <string>
#include <vector>

#include "args/directory_search.h"

namespace vellumix {

// The directory search of the system the program runs on. On POSIX the
// directory part of a pattern ends at its last "/" and names match as the
// shell would match them: a backslash is an ordinary character, and a name
// beginning with "." matches only a pattern that begins with ".". On
// Windows the system matches the whole pattern, and hidden and system
// names are left out.
class SystemDirectorySearch : public DirectorySearch {
 public:
  bool exists(const std::string& path) override;
  void find(const std::string& pattern, std::vector<std::string>& names) override;
};

}  // namespace vellumix
