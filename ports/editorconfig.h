#pragma once

#include <optional>
#include <string>

namespace vellumix {

// The EditorConfig files (.editorconfig) in the directories above a file,
// read with the format's own rules: section globs, nearer files over
// farther ones, a file saying root = true ending the search.
class EditorConfig {
 public:
  virtual ~EditorConfig() = default;
  // The tab width they set for the file at path (as given, relative to the
  // working directory or not): its tab_width, else a numeric indent_size,
  // as the format defaults one to the other. nullopt when they set none,
  // set one outside 1..32, or cannot be read.
  virtual std::optional<int> tab_width(const std::string& path) = 0;
};

}  // namespace vellumix
