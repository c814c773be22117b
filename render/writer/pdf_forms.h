#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "render/writer/pdf_file.h"

namespace vellumix {

// The rows drawn first on a sheet (a page's header) are drawn the same on
// sheet after sheet: such a row, met again on the next sheet, becomes a
// form of its own that every sheet after draws by name. Forms are objects
// first_form_object on, named /X0, /X1...
class RowForms {
 public:
  // The first rows of a sheet that may become one: a header's.
  static constexpr std::size_t form_rows = 5;

  // A sheet begins: the rows kept are now the sheet before's.
  void begin_sheet();
  // Whether the sheet's next row may become a form (counts it).
  bool take_row() { return rows_drawn_++ < form_rows; }

  // The form that draws `row` (a text object's content) on a sheet of
  // this size: one made before, or one made now (written to file) when
  // the sheet before drew it the same; none when the row stays in the
  // page (then kept to compare with the next sheet's).
  std::optional<std::size_t> form_of(const std::string& row, double width, double height,
                                     PdfFile& file);

  bool empty() const { return forms_.empty(); }
  std::size_t size() const { return forms_.size(); }

 private:
  std::vector<std::string> forms_;            // each form's row, with its sheet's size
  std::vector<std::string> sheet_rows_;       // this sheet's first rows, not forms
  std::vector<std::string> last_sheet_rows_;  // the sheet before's
  std::size_t rows_drawn_ = 0;                // on this sheet
};

// "/X<n> Do" for form n.
void append_form_use(std::string& out, std::size_t form);

}  // namespace vellumix
