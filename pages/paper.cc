#include "pages/paper.h"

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

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool names_match(std::string_view given, std::string_view known) {
  if (given.size() != known.size()) return false;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (ascii_lower(given[i]) != known[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Paper> paper_named(std::string_view name) {
  for (const Paper& paper : papers) {
    if (names_match(name, paper.name)) return paper;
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
