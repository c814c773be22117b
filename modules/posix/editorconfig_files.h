#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "ports/editorconfig.h"

namespace vellumix {

// EditorConfig::tab_width (ports/editorconfig.h) with libeditorconfig, for
// one run: a path made absolute from the working directory (as it is at
// the first call: the program never changes it), as the library needs.
//
// The library looks for a .editorconfig file in every directory from the
// file's up to the root, again for each file. Whether any directory on that
// way has one is remembered a directory at a time, so the files of a tree
// without any are answered at one look per directory for the whole run;
// where one is there, the library reads them and decides, file by file.
class EditorConfigFiles final : public EditorConfig {
 public:
  std::optional<int> tab_width(const std::string& path) override;

 private:
  // Whether directory (absolute, normal) or one above it holds a
  // .editorconfig file.
  bool any_from(const std::filesystem::path& directory);

  std::optional<std::filesystem::path> working_directory_;
  std::unordered_map<std::string, bool> any_from_;
};

}  // namespace vellumix
