#include "pages/small_type_note.h"

#include <cstdio>

namespace vellumix {

std::string small_type_note(double type_size, int pages_per_sheet) {
  if (type_size >= smallest_easy_type) return "";
  char size[32];
  std::snprintf(size, sizeof size, "%.1f", type_size);
  return std::string("vellumix: the type is ") + size + " pt, smaller than 6 pt; " +
         (pages_per_sheet == 2 ? "--nup=1 or a wider paper" : "a wider paper or a smaller -w") +
         " gives larger type";
}

}  // namespace vellumix
