#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumix {

// A sheet of paper by name, standing upright: width <= height, in points
// (1 in = 72 pt).
struct Paper {
  std::string_view name;  // lower case, as paper_named knows it
  double width;
  double height;
};

// The paper a name stands for, ignoring case: a3, a4, a5, b5 (ISO), letter,
// legal, tabloid, executive; nullopt for any other name.
std::optional<Paper> paper_named(std::string_view name);

// The known names for a message, in the order above: "a3, a4, ...".
std::string paper_names();

}  // namespace vellumix
