#include "render/writer/pdf_forms.h"

#include <utility>

#include "render/writer/number_text.h"
#include "render/writer/pdf_numbers.h"

namespace vellumix {

void RowForms::begin_sheet() {
  rows_drawn_ = 0;
  last_sheet_rows_.swap(sheet_rows_);
  sheet_rows_.clear();
}

std::optional<std::size_t> RowForms::form_of(const std::string& row, double width,
                                            double height, PdfFile& file) {
  // The same row on a sheet of another size is another form: a form is
  // drawn within its sheet's box.
  std::string key = row;
  key += ' ';
  append_number(key, width);
  key += ' ';
  append_number(key, height);
  for (std::size_t f = 0; f < forms_.size(); ++f) {
    if (forms_[f] == key) return f;
  }
  bool seen = false;
  for (const std::string& last : last_sheet_rows_) seen = seen || last == key;
  if (seen && forms_.size() < form_limit) {
    const std::uint32_t form = first_form_object + static_cast<std::uint32_t>(forms_.size());
    std::string extra = "/Type/XObject/Subtype/Form/BBox [0 0 ";
    append_number(extra, width);
    extra += ' ';
    append_number(extra, height);
    extra += "]/Resources " + std::to_string(form_resources_object) + " 0 R";
    file.write_stream(form, row, extra);
    forms_.push_back(std::move(key));
    return forms_.size() - 1;
  }
  sheet_rows_.push_back(std::move(key));
  return std::nullopt;
}

void append_form_use(std::string& out, std::size_t form) {
  out += "/X";
  append_integer(out, form);
  out += " Do\n";
}

}  // namespace vellumix
