#include "pages/paper.h"

#include "listing/ascii_case.h"

namespace vellumix {

namespace {

constexpr double inch = 72.0;
constexpr double mm = 72.0 / 25.4;

constexpr Paper papers[] = {
    {"a3", 297 * mm, 420 * mm},
    {"a4", 210 * mm, 297 * mm},
    {"a5", 148 * mm, 210 * mm},
    {"b5", 176 * mm, 250 * mm},
    {"letter", 8.5 * inch, 11 * inch},
    {"legal", 8.5 * inch, 14 * inch},
    {"tabloid", 11 * inch, 17 * inch},
    {"executive", 7.25 * inch, 10.5 * inch},
};

}  // namespace

std::optional<Paper> paper_named(std::string_view name) {
  for (const Paper& paper : papers) {
    if (same_ignoring_case(name, paper.name)) return paper;
  }
  return std::nullopt;
}

std::string paper_names() {
  std::string names;
  for (const Paper& paper : papers) {
    if (!names.empty()) names += ", ";
    names += paper.name;
  }
  return names;
}

}  // namespace vellumix
