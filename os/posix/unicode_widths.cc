#include <utf8proc.h>

#include "os/unicode_widths.h"

namespace vellumix {

int UnicodeCellWidths::width(char32_t code_point) const {
  // Printable ASCII, nearly every character of a source file, without the
  // library's table walk.
  if (code_point >= 0x20 && code_point < 0x7f) return 1;
  if (code_point > 0x10ffff) return 1;
  int width = utf8proc_charwidth(utf8proc_int32_t(code_point));
  // Unassigned and private-use characters still take their cell.
  if (width == 0 && utf8proc_category(utf8proc_int32_t(code_point)) != UTF8PROC_CATEGORY_MN &&
      utf8proc_category(utf8proc_int32_t(code_point)) != UTF8PROC_CATEGORY_ME) {
    return 1;
  }
  return width > 2 ? 2 : width;
}

}  // namespace vellumix
