#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "render/writer/pdf_file.h"

namespace vellumix {

// The fold marks of a PDF's sheets. A fold mark is a form drawn where the
// mark goes: an arrow down from the top of the cell and back left, its
// head at the left, drawn as lines so it is no text; one form a size of
// type (objects first_mark_object on, named /M0, /M1...), made at its
// first use. The marks of a sheet are moved to one after another, so a
// column of them is the same few bytes over and over.
class FoldMarks {
 public:
  void begin_sheet();
  // A mark at x, y (points from the bottom left) in type x_scale by
  // y_scale whose cell is `advance` ems wide.
  void add(double x, double y, double x_scale, double y_scale, double advance, PdfFile& file);
  // The sheet's marks, in a graphics state of their own, after its text.
  void end_sheet(std::string& content) const;

  bool empty() const { return forms_.empty(); }
  std::size_t size() const { return forms_.size(); }

 private:
  static constexpr std::size_t no_form = static_cast<std::size_t>(-1);
  // The form of the mark in this type, made at its first use; no_form
  // once the forms kept are all taken.
  std::size_t form(double x_scale, double y_scale, double advance, PdfFile& file);

  struct Form {
    double x_scale, y_scale;
  };
  std::vector<Form> forms_;
  std::string marks_;               // the open sheet's
  double mark_x_ = 0, mark_y_ = 0;  // where the sheet's marks have moved to
};

}  // namespace vellumix
