#pragma once

#include "ports/cell_widths.h"

namespace vellumix {

// Cell widths from the system's Unicode tables: utf8proc's on POSIX, the
// character types Windows itself knows (full width, ideographs) there.
class UnicodeCellWidths : public CellWidths {
 public:
  int width(char32_t code_point) const override;
};

}  // namespace vellumix
