#pragma once

namespace vellumix {

// How many cells of a monospaced grid a character takes: 2 for wide
// characters (CJK, most emoji), 0 for combining marks and other characters
// drawn over the one before them, 1 for the rest. The table is the
// system's or a Unicode library's, never one of our own.
class CellWidths {
 public:
  virtual ~CellWidths() = default;
  virtual int width(char32_t code_point) const = 0;
};

}  // namespace vellumix
