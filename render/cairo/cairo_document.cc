#include "render/cairo_document.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "listing/control_pictures.h"
#include "listing/encoding.h"
#include "render/font_set.h"
#include "run/version.h"

namespace vellumix {

namespace {

// The program and its version, as the document names its creator.
const std::string creator = "vellumix " + std::string(version);
constexpr std::size_t title_limit = 200;       // bytes of the document title
constexpr std::size_t write_chunk = 64 * 1024;  // bytes held before out is written

// text with every byte that is not part of well-formed UTF-8, and every
// control character (each one drawn as something else), replaced by U+FFFD.
std::string clean_utf8(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  while (!text.empty()) {
    const std::optional<Decoded> one = utf8_character(text);
    if (one && drawn_character(one->code_point) == one->code_point) {
      clean.append(text.substr(0, one->length));
    } else {
      clean += "\xef\xbf\xbd";
    }
    text.remove_prefix(one ? one->length : 1);
  }
  return clean;
}

// text cut to at most limit bytes without splitting a character.
std::string cut_utf8(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  text.resize(utf8_cut(text, limit));
  return text + "...";
}

// The character a glyph stands for in the text. cairo takes only text
// without noncharacters (U+FDD0..U+FDEF, U+xFFFE, U+xFFFF), so they, which
// no font draws either, stand as U+FFFD.
char32_t text_of(const Glyph& glyph) {
  const char32_t c = text_character(glyph.text != 0 ? glyph.text : glyph.code_point);
  const bool noncharacter = (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe;
  return noncharacter ? replacement_character : c;
}

// The title as a DSC comment: printable ASCII only.
std::string dsc_title(const std::string& title) {
  std::string comment = "%%Title: ";
  for (const char c : title) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 && u < 0xc0) continue;  // the rest of a character already shown as '?'
    comment += u >= 0x20 && u < 0x7f ? c : '?';
  }
  return comment;
}

class CairoDocument final : public Surface {
 public:
  CairoDocument(DocumentFormat format, const FontChoice& font, ByteSink& out)
      : format_(format), out_(out), fonts_(font) {
    buffer_.reserve(write_chunk);
  }

  ~CairoDocument() override {
    // An unfinished document is abandoned: cairo's last words go nowhere.
    discard_ = true;
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
  }

  CairoDocument(const CairoDocument&) = delete;
  CairoDocument& operator=(const CairoDocument&) = delete;

  FontMetrics metrics() override { return fonts_.metrics(); }

  void begin_sheet(double width, double height) override {
    if (error_) std::rethrow_exception(error_);
    if (in_sheet_ || finished_) throw std::logic_error("begin_sheet: a sheet is open or the document is finished");
    if (surface_ == nullptr) {
      create(width, height);
    } else if (width != width_ || height != height_) {
      // Only a change of size is told: each one is a record cairo keeps.
      if (format_ == DocumentFormat::pdf) {
        cairo_pdf_surface_set_size(surface_, width, height);
      } else {
        cairo_ps_surface_set_size(surface_, width, height);
      }
    }
    width_ = width;
    height_ = height;
    check();
    in_sheet_ = true;
    ++sheet_;
    types_.clear();
    type_ = no_type;
    runs_used_ = 0;
    fold_marks_.clear();
    for (const std::string& title : pending_titles_) add_outline(title);
    pending_titles_.clear();
  }

  void set_type(double x_scale, double y_scale) override {
    if (x_scale == x_scale_ && y_scale == y_scale_) return;
    x_scale_ = x_scale;
    y_scale_ = y_scale;
    type_ = no_type;
  }

  void draw(const Glyph* glyphs, std::size_t count, double baseline) override {
    if (!in_sheet_) throw std::logic_error("draw: no sheet is open");
    if (type_ == no_type) {
      type_ = types_.size();
      types_.push_back(Type{x_scale_, y_scale_});
      run_of_font_.assign(run_of_font_.size(), no_run);
    }
    std::uint32_t last_font = no_run;
    Run* run = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
      const Glyph& glyph = glyphs[i];
      const GlyphRef ref = fonts_.lookup(glyph.code_point);
      if (ref.font != last_font) {
        run = &run_for(ref.font);
        last_font = ref.font;
      }
      run->glyphs.push_back(cairo_glyph_t{ref.glyph, glyph.x, baseline});
      const std::size_t before = run->text.size();
      append_utf8(text_of(glyph), run->text);
      run->clusters.push_back(cairo_text_cluster_t{int(run->text.size() - before), 1});
    }
  }

  void fold_mark(double x, double baseline) override {
    if (!in_sheet_) throw std::logic_error("fold_mark: no sheet is open");
    if (mark_advance_ <= 0) mark_advance_ = fonts_.metrics().advance;
    fold_marks_.push_back(FoldMark{x, baseline, x_scale_ * mark_advance_, y_scale_});
  }

  void outline(std::string_view title) override {
    const std::string clean = clean_utf8(title);
    if (joined_titles_.size() <= title_limit) {
      if (!joined_titles_.empty()) joined_titles_ += ", ";
      joined_titles_ += clean;
    }
    if (in_sheet_) {
      add_outline(clean);
    } else {
      pending_titles_.push_back(clean);
    }
  }

  void end_sheet() override {
    if (error_) std::rethrow_exception(error_);
    if (!in_sheet_) throw std::logic_error("end_sheet: no sheet is open");
    in_sheet_ = false;
    std::size_t type = no_type;
    for (std::size_t i = 0; i < runs_used_; ++i) {
      Run& run = runs_[i];
      if (run.type != type) {
        type = run.type;
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, types_[type].x_scale, types_[type].y_scale);
        cairo_set_font_matrix(cr_, &matrix);
      }
      cairo_set_font_face(cr_, fonts_.face(run.font));
      // Each glyph is one cluster with its character's text, so the text
      // says what the file holds where a glyph shows something else.
      cairo_show_text_glyphs(cr_, run.text.data(), static_cast<int>(run.text.size()),
                             run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                             run.clusters.data(), static_cast<int>(run.clusters.size()),
                             cairo_text_cluster_flags_t{});
    }
    stroke_fold_marks();
    cairo_show_page(cr_);
    check();
    send();
  }

  void finish() override {
    if (error_) std::rethrow_exception(error_);
    if (finished_) return;
    if (in_sheet_) end_sheet();
    finished_ = true;
    if (surface_ == nullptr) return;
    const std::string title = cut_utf8(joined_titles_, title_limit);
    if (format_ == DocumentFormat::pdf) {
      if (!title.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
    } else if (!title.empty()) {
      cairo_ps_surface_dsc_comment(surface_, dsc_title(title).c_str());
    }
    cairo_surface_finish(surface_);
    check();
    send();
    guarded([&] { out_.flush(); });
  }

  MissingGlyphs missing_glyphs() const override { return fonts_.missing(); }

 private:
  static constexpr std::size_t no_type = static_cast<std::size_t>(-1);
  static constexpr std::uint32_t no_run = 0xffffffffu;

  struct Type {
    double x_scale;
    double y_scale;
  };
  // The glyphs of one font in one type on the open sheet, in the order
  // they were drawn, and their text: one cluster a glyph.
  struct Run {
    std::size_t type;
    std::uint32_t font;
    std::vector<cairo_glyph_t> glyphs;
    std::string text;
    std::vector<cairo_text_cluster_t> clusters;
  };

  void create(double width, double height) {
    surface_ = format_ == DocumentFormat::pdf
                   ? cairo_pdf_surface_create_for_stream(&CairoDocument::write, this, width, height)
                   : cairo_ps_surface_create_for_stream(&CairoDocument::write, this, width, height);
    cr_ = cairo_create(surface_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
  }

  // A fold mark: in the cell at x, in the type it was asked in.
  struct FoldMark {
    double x, baseline, cell, size;
  };

  // The sheet's fold marks, each an arrow down from the top of its cell
  // and back left, its head at the left; marks of one size are one path,
  // stroked once.
  void stroke_fold_marks() {
    if (fold_marks_.empty()) return;
    cairo_save(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr_);
    for (std::size_t i = 0; i < fold_marks_.size(); ++i) {
      const FoldMark& m = fold_marks_[i];
      const double right = m.x + 0.75 * m.cell;
      const double tip = m.x + 0.15 * m.cell;
      const double y = m.baseline - 0.22 * m.size;
      const double head = 0.14 * m.size;
      cairo_move_to(cr_, right, m.baseline - 0.62 * m.size);
      cairo_line_to(cr_, right, y);
      cairo_line_to(cr_, tip, y);
      cairo_move_to(cr_, tip + head, y - head);
      cairo_line_to(cr_, tip, y);
      cairo_line_to(cr_, tip + head, y + head);
      if (i + 1 == fold_marks_.size() || fold_marks_[i + 1].size != m.size) {
        cairo_set_line_width(cr_, 0.07 * m.size);
        cairo_stroke(cr_);
      }
    }
    cairo_restore(cr_);
  }

  Run& run_for(std::uint32_t font) {
    if (font >= run_of_font_.size()) run_of_font_.resize(fonts_.size(), no_run);
    std::uint32_t& index = run_of_font_[font];
    if (index == no_run) {
      if (runs_used_ == runs_.size()) runs_.emplace_back();
      Run& run = runs_[runs_used_];
      run.type = type_;
      run.font = font;
      run.glyphs.clear();
      run.text.clear();
      run.clusters.clear();
      index = static_cast<std::uint32_t>(runs_used_++);
    }
    return runs_[index];
  }

  void add_outline(const std::string& title) {
    if (format_ != DocumentFormat::pdf) return;
    const std::string link = "page=" + std::to_string(sheet_);
    cairo_pdf_surface_add_outline(surface_, CAIRO_PDF_OUTLINE_ROOT, title.c_str(), link.c_str(),
                                  cairo_pdf_outline_flags_t{});
    check();
  }

  // Called by cairo with the document's bytes. No exception may pass
  // through cairo: one from out is kept and rethrown once cairo returns.
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<CairoDocument*>(closure);
    if (self->discard_ || self->error_) return CAIRO_STATUS_WRITE_ERROR;
    try {
      self->buffer_.append(reinterpret_cast<const char*>(data), length);
      if (self->buffer_.size() >= write_chunk) self->send_buffer();
    } catch (...) {
      self->error_ = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  void send_buffer() {
    out_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

  // Sends what cairo has written so far.
  void send() {
    guarded([&] {
      if (!buffer_.empty()) send_buffer();
    });
  }

  template <typename Action>
  void guarded(Action action) {
    try {
      action();
    } catch (...) {
      error_ = std::current_exception();
      throw;
    }
  }

  // After a cairo call: the error out threw, or cairo's own.
  void check() {
    if (error_) std::rethrow_exception(error_);
    cairo_status_t status = cairo_surface_status(surface_);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(cr_);
    if (status == CAIRO_STATUS_SUCCESS) return;
    try {
      if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
      throw std::runtime_error(std::string("vellumix: cannot draw the document: ") +
                               cairo_status_to_string(status));
    } catch (...) {
      error_ = std::current_exception();
      throw;
    }
  }

  DocumentFormat format_;
  ByteSink& out_;
  FontSet fonts_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::string buffer_;
  std::exception_ptr error_;
  bool discard_ = false;
  bool in_sheet_ = false;
  bool finished_ = false;
  int sheet_ = 0;

  double x_scale_ = 10;
  double y_scale_ = 10;
  std::vector<Type> types_;
  std::size_t type_ = no_type;
  double width_ = 0, height_ = 0;  // of the last sheet
  std::vector<Run> runs_;  // the first runs_used_ hold the open sheet's glyphs
  std::size_t runs_used_ = 0;
  std::vector<std::uint32_t> run_of_font_;  // for the current type
  std::vector<FoldMark> fold_marks_;        // of the open sheet
  double mark_advance_ = 0;                 // the font's, once asked

  std::string joined_titles_;
  std::vector<std::string> pending_titles_;
};

}  // namespace

std::unique_ptr<Surface> make_cairo_document(DocumentFormat format, const FontChoice& font,
                                             ByteSink& out) {
  return std::make_unique<CairoDocument>(format, font, out);
}

}  // namespace vellumix
