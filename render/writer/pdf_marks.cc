#include "render/writer/pdf_marks.h"

#include "render/fold_arrow.h"
#include "render/writer/common.h"
#include "render/writer/number_text.h"
#include "render/writer/pdf_numbers.h"

namespace vellumix {

namespace {

// The mark's lines in the type, from its cell's origin.
std::string mark_path(double x_scale, double y_scale, double advance) {
  const FoldArrow arrow = fold_arrow(x_scale * advance, y_scale);
  std::string path = "0 G 1 J 1 j ";
  append_number(path, arrow.line_width);
  path += " w ";
  append_arrow_strokes(path, arrow, "m", "l");
  path += "S\n";
  return path;
}

}  // namespace

void FoldMarks::begin_sheet() {
  marks_.clear();
  mark_x_ = 0;
  mark_y_ = 0;
}

void FoldMarks::add(double x, double y, double x_scale, double y_scale, double advance,
                    PdfFile& file) {
  const std::size_t f = form(x_scale, y_scale, advance, file);
  const double dx = rounded(x - mark_x_, 3);
  const double dy = rounded(y - mark_y_, 3);
  marks_ += "1 0 0 1 ";
  append_number(marks_, dx);
  marks_ += ' ';
  append_number(marks_, dy);
  marks_ += " cm ";
  if (f == no_form) {
    // More sizes of type than forms kept: the path itself, in a state
    // of its own.
    marks_ += "q ";
    marks_ += mark_path(x_scale, y_scale, advance);
    marks_ += "Q\n";
  } else {
    marks_ += "/M";
    append_integer(marks_, f);
    marks_ += " Do\n";
  }
  mark_x_ += dx;
  mark_y_ += dy;
}

void FoldMarks::end_sheet(std::string& content) const {
  if (marks_.empty()) return;
  content += "q\n";
  content += marks_;
  content += "Q\n";
}

std::size_t FoldMarks::form(double x_scale, double y_scale, double advance, PdfFile& file) {
  for (std::size_t f = 0; f < forms_.size(); ++f) {
    if (forms_[f].x_scale == x_scale && forms_[f].y_scale == y_scale) return f;
  }
  if (forms_.size() == mark_form_limit) return no_form;
  const std::string path = mark_path(x_scale, y_scale, advance);
  std::string extra = "/Type/XObject/Subtype/Form/BBox [0 0 ";
  append_number(extra, x_scale * advance);
  extra += ' ';
  append_number(extra, y_scale);
  extra += ']';
  const std::size_t f = forms_.size();
  file.write_stream(first_mark_object + static_cast<std::uint32_t>(f), path, extra);
  forms_.push_back(Form{x_scale, y_scale});
  return f;
}

}  // namespace vellumix
