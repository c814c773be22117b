#include "render/writer/pdf_document.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "render/writer/common.h"
#include "render/writer/document_glyphs.h"
#include "render/writer/document_output.h"
#include "render/writer/pdf_file.h"
#include "render/writer/pdf_fonts.h"
#include "render/writer/pdf_forms.h"
#include "render/writer/pdf_marks.h"
#include "render/writer/pdf_numbers.h"
#include "render/writer/pdf_pages.h"
#include "render/writer/pdf_structure.h"
#include "render/writer/pdf_text.h"
#include "render/writer/spill_table.h"

namespace vellumix {

namespace {

// The surface: each sheet's content drawn by a PdfText, its header rows
// made forms by RowForms, its fold marks by FoldMarks, and handed to
// PdfPages as it ends; the fonts and the structure round the pages at
// finish().
class PdfDocument final : public Surface {
 public:
  PdfDocument(const FontChoice& font, ByteSink& out)
      : glyphs_(font, FontSet::Outlines::any), out_(out) {}

  FontMetrics metrics() override { return glyphs_.fonts().metrics(); }

  void begin_sheet(double width, double height) override {
    out_.check();
    if (in_sheet_ || finished_) throw std::logic_error("begin_sheet: a sheet is open or the document is finished");
    if (!file_.started()) file_.start(first_free_object);
    in_sheet_ = true;
    width_ = width;
    height_ = height;
    content_.clear();
    marks_.begin_sheet();
    text_.fresh();
    forms_.begin_sheet();
    outline_.begin_sheet(pages_.count());
  }

  void set_type(double x_scale, double y_scale) override {
    if (x_scale != x_scale_ || y_scale != y_scale_) text_.forget_pen();
    x_scale_ = x_scale;
    y_scale_ = y_scale;
  }

  void set_style(const Style& style) override { style_ = style; }

  void draw(const Glyph* glyphs, std::size_t count, double baseline) override {
    if (!in_sheet_) throw std::logic_error("draw: no sheet is open");
    if (count == 0) return;
    const StyleRun run{count, style_};
    if (forms_.take_row() && !text_.in_text()) {
      draw_whole_row(glyphs, &run, 1, baseline);
      return;
    }
    text_.draw(content_, glyphs, &run, 1, height_ - baseline, x_scale_, y_scale_);
  }

  void draw_runs(const Glyph* glyphs, const StyleRun* runs, std::size_t run_count,
                 double baseline) override {
    if (!in_sheet_) throw std::logic_error("draw: no sheet is open");
    if (run_count == 0 || runs[run_count - 1].end == 0) return;
    style_ = runs[run_count - 1].style;
    if (forms_.take_row() && !text_.in_text()) {
      draw_whole_row(glyphs, runs, run_count, baseline);
      return;
    }
    text_.draw(content_, glyphs, runs, run_count, height_ - baseline, x_scale_, y_scale_);
  }

  void fold_mark(double x, double baseline) override {
    if (!in_sheet_) throw std::logic_error("fold_mark: no sheet is open");
    if (mark_advance_ <= 0) mark_advance_ = glyphs_.fonts().metrics().advance;
    marks_.add(x, height_ - baseline, x_scale_, y_scale_, mark_advance_, file_);
  }

  void outline(std::string_view title) override {
    std::string clean = clean_utf8(title);
    title_.add(clean);
    outline_.add(std::move(clean), in_sheet_, sheets());
  }

  void outline_symbol(std::string_view title, int level, std::size_t sheet, double y) override {
    outline_.add_symbol(clean_utf8(title), level, sheet, height_ - y);
  }

  // The sheet's margin marks, one path filled after its text.
  void margin_mark(double x, double top, double width, double height) override {
    if (!in_sheet_) throw std::logic_error("margin_mark: no sheet is open");
    append_number(margins_, x);
    margins_ += ' ';
    append_number(margins_, height_ - top - height);
    margins_ += ' ';
    append_number(margins_, width);
    margins_ += ' ';
    append_number(margins_, height);
    margins_ += " re\n";
  }

  void end_sheet() override {
    out_.check();
    if (!in_sheet_) throw std::logic_error("end_sheet: no sheet is open");
    in_sheet_ = false;
    text_.end(content_);
    marks_.end_sheet(content_);
    if (!margins_.empty()) {
      content_ += "q 0.4 g\n";
      content_ += margins_;
      content_ += "f Q\n";
      margins_.clear();
    }
    std::uint32_t annots = 0;
    if (!links_.empty() && links_.back().sheet == pages_.count() && link_sheets_ < links_limit) {
      annots = first_links_object + std::uint32_t(link_sheets_++);
    }
    pages_.add(content_, width_, height_, annots);
  }

  void finish() override {
    out_.check();
    if (finished_) return;
    if (in_sheet_) end_sheet();
    finished_ = true;
    if (!file_.started()) return;
    pages_.finish();
    const std::vector<std::uint32_t> fonts = write_pdf_fonts(file_, glyphs_);
    write_pdf_resources(file_, fonts, forms_.size(), marks_.size());
    pages_.write_tree();
    write_links();
    write_pdf_catalog(file_, outline_.write(file_, pages_.count()));
    const std::uint32_t info = write_pdf_info(file_, title_.text());
    file_.finish(catalog_object, info);
    out_.flush();
  }

  MissingGlyphs missing_glyphs() const override { return glyphs_.fonts().missing(); }

  void destination(std::size_t id) override {
    if (!in_sheet_) return;
    while (destinations_.size() <= id) destinations_.push_back();
    if (destination_sheet(id) == no_sheet) {
      const std::uint64_t sheet = pages_.count() + 1;
      destinations_.write(id, 0, &sheet, sizeof sheet);
    }
  }

  void link(double x, double top, double width, double height, std::size_t id) override {
    // A sheet past those that get a link array keeps none.
    if (!in_sheet_ || link_sheets_ >= links_limit) return;
    links_.push_back(Link{pages_.count(), float(x), float(height_ - top - height), float(width),
                          float(height), id});
  }

 private:
  std::size_t sheets() const { return pages_.count() + (in_sheet_ ? 1 : 0); }

  // A row drawn with a text state of its own (between q and Q when its
  // colour or made bold would outlast it): as a form when it is one
  // already or was drawn the same on the sheet before, else in the page's
  // content.
  void draw_whole_row(const Glyph* glyphs, const StyleRun* runs, std::size_t run_count,
                      double baseline) {
    std::string row;
    text_.fresh();
    text_.draw(row, glyphs, runs, run_count, height_ - baseline, x_scale_, y_scale_);
    text_.end(row);
    const bool lasting = text_.lasting();
    text_.fresh();
    const std::optional<std::size_t> form = forms_.form_of(row, width_, height_, file_);
    if (form) return append_form_use(content_, *form);
    if (lasting) content_ += "q\n";
    content_ += row;
    if (lasting) content_ += "Q\n";
  }

  DocumentGlyphs glyphs_;
  DocumentOutput out_;
  PdfFile file_{out_};
  PdfPages pages_{file_};
  PdfText text_{glyphs_};
  RowForms forms_;
  FoldMarks marks_;
  PdfOutline outline_;
  DocumentTitle title_;
  std::string margins_;  // the open sheet's margin marks, as a path

  // Links, in the order of their sheets, and the sheet of each destination
  // (one a file, so kept as a SpillTable: its sheet + 1, 0 for none);
  // each sheet with links (up to links_limit) has its array object, whose
  // links are written at the end, when every destination is known.
  static constexpr std::size_t no_sheet = static_cast<std::size_t>(-1);
  std::size_t destination_sheet(std::size_t id) {
    if (id >= destinations_.size()) return no_sheet;
    std::uint64_t sheet = 0;
    destinations_.read(id, &sheet);
    return sheet == 0 ? no_sheet : std::size_t(sheet - 1);
  }
  struct Link {
    std::size_t sheet;
    float x, y, width, height;  // from the sheet's bottom left corner
    std::size_t id;
  };
  std::vector<Link> links_;
  SpillTable destinations_{sizeof(std::uint64_t), 1024};
  std::size_t link_sheets_ = 0;

  void write_links() {
    std::size_t next = 0;
    for (std::size_t k = 0; k < link_sheets_; ++k) {
      // The sheets with links, in order: the k-th is the k-th sheet met.
      const std::size_t sheet = links_[next].sheet;
      std::string array = "[";
      for (; next < links_.size() && links_[next].sheet == sheet; ++next) {
        const Link& link = links_[next];
        const std::size_t target = destination_sheet(link.id);
        if (target == no_sheet) continue;
        const std::uint32_t object = file_.new_object();
        std::string body = "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [";
        append_number(body, link.x);
        body += ' ';
        append_number(body, link.y);
        body += ' ';
        append_number(body, link.x + link.width);
        body += ' ';
        append_number(body, link.y + link.height);
        body += "] /Dest [" + std::to_string(PdfPages::page_object(target)) +
                " 0 R /XYZ null null null] >>";
        file_.write_object(object, body);
        array += ' ' + std::to_string(object) + " 0 R";
      }
      file_.write_object(first_links_object + std::uint32_t(k), array + " ]");
      while (next < links_.size() && links_[next].sheet == sheet) ++next;
    }
  }

  bool in_sheet_ = false;
  bool finished_ = false;
  double width_ = 0, height_ = 0;
  double x_scale_ = 10, y_scale_ = 10;
  Style style_;
  double mark_advance_ = 0;
  std::string content_;  // the open sheet's text, its fold marks added at its end
};

}  // namespace

std::unique_ptr<Surface> make_pdf_document(const FontChoice& font, ByteSink& out) {
  return std::make_unique<PdfDocument>(font, out);
}

}  // namespace vellumix
