#pragma once

#include <string_view>

namespace vellumix {

// The program's version, from the project's version in CMakeLists.txt.
inline constexpr std::string_view version = VELLUMIX_VERSION;

}  // namespace vellumix
