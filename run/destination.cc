#include "run/destination.h"

namespace vellumix {

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != start[i]) return false;
  }
  return true;
}

}  // namespace

bool is_destination_name(std::string_view name) {
  return starts_with_ignoring_case(name, "printer:") || starts_with_ignoring_case(name, "ipp://") ||
         starts_with_ignoring_case(name, "ipps://");
}

}  // namespace vellumix
