#pragma once

#include <optional>
#include <string>

namespace vellumix {

// EditorConfig::tab_width (ports/editorconfig.h) with libeditorconfig: the
// path made absolute from the working directory, as the library needs.
std::optional<int> editorconfig_tab_width(const std::string& path);

}  // namespace vellumix
