#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ports/host.h"

namespace vellumix {

// How many drawn pages the files named would make (50 file lines each,
// however long a line: PageSink::whole_lines), read once through
// without laying out a page (a name that cannot be opened makes none); 0
// when one of them is there but not a plain file (a pipe, a device), which
// could not be read the same way again. Nothing is shown and nothing waits.
struct RunPageCount {
  std::uint64_t pages = 0;
  // What the file system said of each name before any was read, to be
  // held against the file once it is drawn.
  std::map<std::string, FileFacts> facts;
};
RunPageCount count_run_pages(const std::vector<std::string>& names, Host& host);

}  // namespace vellumix
