#include <windows.h>

#include "os/unicode_widths.h"

namespace vellumix {

// Windows's character types: full-width forms and ideographs take two
// cells, nonspacing and enclosing marks none. A letter made with a
// diacritic (é) has the nonspacing type too, as a letter: it takes its cell.
int UnicodeCellWidths::width(char32_t code_point) const {
  wchar_t units[2];
  int count = 1;
  if (code_point >= 0x10000 && code_point <= 0x10ffff) {
    char32_t v = code_point - 0x10000;
    units[0] = wchar_t(0xd800 + (v >> 10));
    units[1] = wchar_t(0xdc00 + (v & 0x3ff));
    count = 2;
  } else {
    units[0] = wchar_t(code_point);
  }
  WORD types[2] = {0, 0};
  if (!GetStringTypeW(CT_CTYPE3, units, count, types)) return 1;
  if ((types[0] & C3_NONSPACING) && !(types[0] & C3_ALPHA)) return 0;
  if (types[0] & (C3_FULLWIDTH | C3_IDEOGRAPH)) return 2;
  return 1;
}

}  // namespace vellumix
