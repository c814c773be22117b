// The system's directory search on any pattern, over a real directory of
// awkward names: it finds exactly the names a plain matcher gives. "*" is
// any run, "?" any one byte, a backslash an ordinary byte, and a leading
// "." of a name only a literal "." matches. Patterns with "[" are left to
// the system's own rule and only run for crashes.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "os/directory.h"

namespace {

using vellumix::fuzz::require;

const char* const entry_names[] = {
    "a.c",  "b.c",   "A.c",   "_x.c",   "1.c",   ".hidden", ".h.c", "-n.c", "x\\y",   "star*",
    "q?",   "sp ace", "\xe9t\xe9.c", "..dots", "abc", "ab",     "a",    "[a]",  "tab\tc", "d.c"};

// The directory, made once for the whole run and removed at its end. Its
// name is never freed, so the exit handler can still use it.
const std::string& test_directory() {
  static const std::string* const dir = [] {
    char pattern[] = "/tmp/vellumix-fuzz-XXXXXX";
    const auto* made = new std::string(mkdtemp(pattern));
    for (const char* name : entry_names) {
      std::string path = *made + "/" + name;
      if (std::string_view(name) == "d.c") {
        mkdir(path.c_str(), 0755);
      } else {
        std::fclose(std::fopen(path.c_str(), "w"));
      }
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(test_directory(), ignored);
    });
    return made;
  }();
  return *dir;
}

// Whether the pattern matches the whole name; at[i][j] tells whether the
// first i pattern bytes match the first j name bytes.
bool matches(std::string_view pattern, std::string_view name) {
  std::vector<std::vector<bool>> at(pattern.size() + 1, std::vector<bool>(name.size() + 1));
  at[0][0] = true;
  for (std::size_t i = 1; i <= pattern.size(); ++i) {
    char p = pattern[i - 1];
    for (std::size_t j = 0; j <= name.size(); ++j) {
      if (p == '*') {
        at[i][j] = at[i - 1][j] || (j > 0 && at[i][j - 1]);
      } else {
        at[i][j] = j > 0 && at[i - 1][j - 1] && (p == '?' || p == name[j - 1]);
      }
    }
  }
  return at[pattern.size()][name.size()];
}

bool reference_match(std::string_view pattern, std::string_view name) {
  if (!name.empty() && name[0] == '.' && (pattern.empty() || pattern[0] != '.')) return false;
  return matches(pattern, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The last part of a path: no "/" and, as in any C string, no NUL.
  std::string pattern(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
  pattern.erase(std::remove_if(pattern.begin(), pattern.end(),
                               [](char c) { return c == '/' || c == '\0'; }),
                pattern.end());
  vellumix::SystemDirectorySearch search;
  std::vector<std::string> found;
  search.find(test_directory() + "/" + pattern, found);
  if (pattern.find('[') != std::string::npos) return 0;

  found.erase(std::remove_if(found.begin(), found.end(),
                             [](const std::string& n) { return n == "." || n == ".."; }),
              found.end());
  std::sort(found.begin(), found.end());
  std::vector<std::string> wanted;
  for (const char* name : entry_names) {
    if (reference_match(pattern, name)) wanted.push_back(name);
  }
  std::sort(wanted.begin(), wanted.end());
  require(found == wanted, "the names found are those the pattern matches");
  return 0;
}
