#pragma once

namespace vellumix {

// The mark of a row that goes on in the next one, as every surface draws
// it: an arrow down from the top of its cell and back left, its head at
// the left, stroked with round caps and joins. Points are in points from the cell's left edge on the
// baseline, y up, for a cell `cell` wide in type `size` high: two strokes,
// stem - corner - tip and upper - tip - lower.
struct FoldArrow {
  struct Point {
    double x, y;
  };
  Point stem, corner, tip, upper, lower;
  double line_width;
};

inline FoldArrow fold_arrow(double cell, double size) {
  const double right = 0.75 * cell;
  const double left = 0.15 * cell;
  const double y = 0.22 * size;
  const double head = 0.14 * size;
  return FoldArrow{{right, 0.62 * size}, {right, y}, {left, y},
                   {left + head, y + head}, {left + head, y - head}, 0.07 * size};
}

}  // namespace vellumix
