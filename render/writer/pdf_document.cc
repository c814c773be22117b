#include "render/pdf_document.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "listing/control_pictures.h"
#include "listing/encoding.h"
#include "render/deflate_worker.h"
#include "render/fold_arrow.h"
#include "render/document_glyphs.h"
#include "render/document_output.h"
#include "render/number_text.h"
#include "render/pdf_file.h"
#include "render/pdf_fonts.h"
#include "text/title_limit.h"

namespace vellumix {

namespace {

// The slant of a made oblique face, as tan(12 degrees), and the stroke
// that makes a bold one, in ems.
constexpr double oblique_slant = 0.2126;
constexpr double bold_stroke = 0.04;
// Glyphs closer than this to where the text stands need no move, in points.
constexpr double position_slack = 0.002;

// Object numbers fixed before the first sheet; the rest are given out as
// they are needed.
constexpr std::uint32_t catalog_object = 1;
constexpr std::uint32_t pages_object = 2;
constexpr std::uint32_t resources_object = 3;
constexpr std::uint32_t form_resources_object = 4;  // the fonts alone, for the forms
constexpr std::uint32_t first_form_object = 5;
// The rows drawn first on a sheet (a page's header) are drawn the same on
// sheet after sheet: such a row, met again on the next sheet, becomes a
// form of its own that every sheet after draws by name.
constexpr std::size_t form_limit = 64;
constexpr std::size_t form_rows = 5;  // the first rows of a sheet that may become one: a header's
// The fold mark's form, one a size of type.
constexpr std::size_t mark_form_limit = 4;
constexpr std::uint32_t first_mark_object = first_form_object + form_limit;
constexpr std::uint32_t first_free_object = first_mark_object + mark_form_limit;

class PdfDocument final : public Surface {
 public:
  PdfDocument(const FontChoice& font, ByteSink& out) : glyphs_(font), out_(out) {}

  FontMetrics metrics() override { return glyphs_.fonts().metrics(); }

  void begin_sheet(double width, double height) override {
    out_.check();
    if (in_sheet_ || finished_) throw std::logic_error("begin_sheet: a sheet is open or the document is finished");
    if (!file_.started()) file_.start(first_free_object);
    in_sheet_ = true;
    width_ = width;
    height_ = height;
    text_.clear();
    marks_.clear();
    mark_x_ = 0;
    mark_y_ = 0;
    fresh_text_state();
    rows_drawn_ = 0;
    last_sheet_rows_.swap(sheet_rows_);
    sheet_rows_.clear();
    for (std::string& title : pending_titles_) outlines_.push_back({std::move(title), sheets()});
    pending_titles_.clear();
  }

  void set_type(double x_scale, double y_scale) override {
    if (x_scale != x_scale_ || y_scale != y_scale_) pen_known_ = false;
    x_scale_ = x_scale;
    y_scale_ = y_scale;
  }

  void set_style(const Style& style) override { style_ = style; }

  // A row's text is one string shown after moving to the next line (the
  // ' operator: rows one pitch apart at the same left edge, as most are),
  // or after a move to where it starts. Where a glyph is not where the
  // text before it ends (after one drawn over another, or a font of
  // another advance), or its font changes, the string ends and the next
  // one is moved to its place.
  void draw(const Glyph* glyphs, std::size_t count, double baseline) override {
    if (!in_sheet_) throw std::logic_error("draw: no sheet is open");
    if (count == 0) return;
    if (rows_drawn_++ < form_rows && !in_text_) {
      draw_whole_row(glyphs, count, baseline);
      return;
    }
    draw_text(glyphs, count, baseline);
  }

  // A row drawn with a text state of its own (between q and Q when its
  // colour or made bold would outlast it): as a form
  // when it is one already or was drawn the same on the sheet before, else
  // in the page's content, kept to compare with the next sheet's.
  void draw_whole_row(const Glyph* glyphs, std::size_t count, double baseline) {
    std::string page_text;
    page_text.swap(text_);
    fresh_text_state();
    draw_text(glyphs, count, baseline);
    close_string();
    text_ += "ET\n";
    // A colour or a made bold would outlast the row's own text object.
    const bool lasting = drawn_colour_ != Colour{} || drawn_bold_;
    std::string row;
    row.swap(text_);
    text_.swap(page_text);
    fresh_text_state();
    // The same row on a sheet of another size is another form: a form is
    // drawn within its sheet's box.
    std::string key = row;
    key += ' ';
    append_number(key, width_);
    key += ' ';
    append_number(key, height_);
    for (std::size_t f = 0; f < forms_.size(); ++f) {
      if (forms_[f] == key) return draw_form(f);
    }
    bool seen = false;
    for (const std::string& last : last_sheet_rows_) seen = seen || last == key;
    if (seen && forms_.size() < form_limit) {
      const std::uint32_t form = first_form_object + static_cast<std::uint32_t>(forms_.size());
      std::string extra = "/Type/XObject/Subtype/Form/BBox [0 0 ";
      append_number(extra, width_);
      extra += ' ';
      append_number(extra, height_);
      extra += "]/Resources " + std::to_string(form_resources_object) + " 0 R";
      file_.write_stream(form, row, extra);
      forms_.push_back(std::move(key));
      return draw_form(forms_.size() - 1);
    }
    if (lasting) text_ += "q\n";
    text_ += row;
    if (lasting) text_ += "Q\n";
    sheet_rows_.push_back(std::move(key));
  }

  void draw_form(std::size_t form) {
    text_ += "/X";
    append_integer(text_, form);
    text_ += " Do\n";
  }

  void fresh_text_state() {
    in_text_ = false;
    matrix_set_ = false;
    pen_known_ = false;
    leading_ = 0;
    slot_ = no_slot;
    drawn_colour_ = Colour{};
    drawn_bold_ = false;
  }

  void draw_text(const Glyph* glyphs, std::size_t count, double baseline) {
    if (!in_text_) {
      text_ += "BT\n";
      in_text_ = true;
    }
    if (style_.colour != drawn_colour_) set_colour(style_.colour);
    if (run_.size() < 2 * count) run_.resize(2 * count);
    const double y = height_ - baseline;
    std::uint32_t made_slot = no_slot;
    FontSet::Synthetic made;
    // A row drawn in pieces (one a style) goes on where the piece before
    // it ended: no move, and the next row still starts on the next line.
    double pen = 0;
    bool placed = false;
    if (pen_known_ && y == pen_y_) {
      pen = pen_x_;
      placed = true;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const Glyph& glyph = glyphs[i];
      const GlyphCodes::Code code = glyphs_.code(glyph, style_.face);
      const std::uint32_t slot = GlyphCodes::slot_of(code);
      if (slot != made_slot) {
        made_slot = slot;
        made = glyphs_.synthetic(slot, style_.face);
      }
      if (slot != slot_ || made.bold != drawn_bold_) {
        close_string();
        if (slot != slot_) {
          text_ += "/F";
          append_integer(text_, slot);
          text_ += " 1 Tf\n";
          slot_ = slot;
        }
        if (made.bold != drawn_bold_) {
          if (made.bold) {
            text_ += "2 Tr ";
            append_number(text_, bold_stroke * y_scale_);
            text_ += " w\n";
          } else {
            text_ += "0 Tr\n";
          }
          drawn_bold_ = made.bold;
        }
      }
      if (!placed || made.oblique != oblique_ || std::fabs(glyph.x - pen) > position_slack) {
        close_string();
        move_to(glyph.x, placed ? line_y_ : y, made.oblique, !placed);
        placed = true;
        pen = glyph.x;
      }
      in_string_ = true;
      append_byte(GlyphCodes::byte_of_code(code));
      pen += glyphs_.width(code) * written_x_scale_;
    }
    close_string();
    pen_known_ = placed;
    pen_x_ = pen;
    pen_y_ = y;
  }

  // A fold mark is a form drawn where the mark goes: an arrow down from
  // the top of the cell and back left, its head at the left, drawn as
  // lines so it is no text. The marks of a sheet are moved to one after
  // another, so a column of them is the same few bytes over and over.
  void fold_mark(double x, double baseline) override {
    if (!in_sheet_) throw std::logic_error("fold_mark: no sheet is open");
    const std::size_t form = mark_form();
    const double dx = rounded(x - mark_x_, 3);
    const double dy = rounded((height_ - baseline) - mark_y_, 3);
    marks_ += "1 0 0 1 ";
    append_number(marks_, dx);
    marks_ += ' ';
    append_number(marks_, dy);
    marks_ += " cm ";
    if (form == no_form) {
      // More sizes of type than forms kept: the path itself, in a state
      // of its own.
      marks_ += "q ";
      marks_ += mark_path();
      marks_ += "Q\n";
    } else {
      marks_ += "/M";
      append_integer(marks_, form);
      marks_ += " Do\n";
    }
    mark_x_ += dx;
    mark_y_ += dy;
  }

  // The fold mark's lines in the current type, from its cell's origin.
  std::string mark_path() {
    if (mark_advance_ <= 0) mark_advance_ = glyphs_.fonts().metrics().advance;
    const FoldArrow arrow = fold_arrow(x_scale_ * mark_advance_, y_scale_);
    std::string path = "0 G 1 J 1 j ";
    append_number(path, arrow.line_width);
    path += " w ";
    point(path, arrow.stem.x, arrow.stem.y, "m");
    point(path, arrow.corner.x, arrow.corner.y, "l");
    point(path, arrow.tip.x, arrow.tip.y, "l");
    point(path, arrow.upper.x, arrow.upper.y, "m");
    point(path, arrow.tip.x, arrow.tip.y, "l");
    point(path, arrow.lower.x, arrow.lower.y, "l");
    path += "S\n";
    return path;
  }

  // The form of the fold mark in the current type, made at its first
  // use; no_form once the forms kept are all taken.
  static constexpr std::size_t no_form = static_cast<std::size_t>(-1);
  std::size_t mark_form() {
    for (std::size_t f = 0; f < mark_forms_.size(); ++f) {
      if (mark_forms_[f].x_scale == x_scale_ && mark_forms_[f].y_scale == y_scale_) return f;
    }
    if (mark_forms_.size() == mark_form_limit) return no_form;
    const std::string path = mark_path();
    std::string extra = "/Type/XObject/Subtype/Form/BBox [0 0 ";
    append_number(extra, x_scale_ * mark_advance_);
    extra += ' ';
    append_number(extra, y_scale_);
    extra += ']';
    const std::size_t f = mark_forms_.size();
    file_.write_stream(first_mark_object + static_cast<std::uint32_t>(f), path, extra);
    mark_forms_.push_back(MarkForm{x_scale_, y_scale_});
    return f;
  }

  void outline(std::string_view title) override {
    std::string clean = clean_utf8(title);
    if (joined_titles_.size() <= longest_title) {
      if (!joined_titles_.empty()) joined_titles_ += ", ";
      joined_titles_ += clean;
    }
    if (in_sheet_) {
      outlines_.push_back({std::move(clean), sheets() - 1});
    } else {
      pending_titles_.push_back(std::move(clean));
    }
  }

  void end_sheet() override {
    out_.check();
    if (!in_sheet_) throw std::logic_error("end_sheet: no sheet is open");
    in_sheet_ = false;
    if (in_text_) text_ += "ET\n";
    if (!marks_.empty()) {
      text_ += "q\n";
      text_ += marks_;
      text_ += "Q\n";
    }
    if (sheets_done_ % pages_a_stream == 0) page_stream_ = file_.new_object();
    const std::uint32_t contents = file_.new_object();
    const std::uint32_t page = file_.new_object();
    if (page != page_object(sheets_done_)) throw std::logic_error("end_sheet: objects out of order");
    ++sheets_done_;
    // The sheet's content waits for the rest of its batch; a full batch is
    // compressed while the next one is drawn, and written when that one is
    // full (or at finish).
    if (batch_.size() <= batch_used_) batch_.resize(batch_used_ + 1);
    batch_[batch_used_].swap(text_);
    text_.clear();
    batch_objects_[batch_used_++] = contents;
    if (batch_used_ == contents_a_batch) hand_over_batch();
    // The page goes into the object stream of its batch of sheets, which
    // is compressed and written when the batch is full.
    file_.place_in_stream(page, page_stream_, static_cast<unsigned>(page_count_));
    append_integer(page_index_, page);
    page_index_ += ' ';
    append_integer(page_index_, page_bodies_.size());
    page_index_ += ' ';
    ++page_count_;
    // The resources are the page tree's; the paper is each page's own, as
    // some readers show only that (in the compressed object stream the
    // repetition costs next to nothing).
    std::string& out = page_bodies_;
    out += "<</Type/Page/Parent 2 0 R/MediaBox [0 0 ";
    append_number(out, width_);
    out += ' ';
    append_number(out, height_);
    out += "]/Contents ";
    append_integer(out, contents);
    out += " 0 R>>\n";
    if (page_count_ == pages_a_stream) write_page_stream();
    out_.send();
  }

  void finish() override {
    out_.check();
    if (finished_) return;
    if (in_sheet_) end_sheet();
    finished_ = true;
    if (!file_.started()) return;
    hand_over_batch();
    write_compressed_batch();
    write_page_stream();
    font_objects_ = write_pdf_fonts(file_, glyphs_);
    write_resources();
    write_pages();
    const std::uint32_t outlines = write_outline();
    write_catalog(outlines);
    const std::uint32_t info = write_info();
    file_.finish(catalog_object, info);
    out_.flush();
  }

  MissingGlyphs missing_glyphs() const override { return glyphs_.fonts().missing(); }

 private:
  static constexpr std::uint32_t no_slot = 0xffffffffu;

  struct OutlineEntry {
    std::string title;
    std::size_t sheet;
  };

  std::size_t sheets() const { return sheets_done_ + (in_sheet_ ? 1 : 0); }
  // Each batch of sheets has an object stream for its pages, then each
  // sheet's content stream and page, numbered as the sheets end: nothing
  // else is numbered before finish().
  static std::uint32_t page_object(std::size_t sheet) {
    const std::size_t batch = sheet / pages_a_stream;
    return static_cast<std::uint32_t>(first_free_object + batch * (2 * pages_a_stream + 1) + 2 +
                                      2 * (sheet % pages_a_stream));
  }

  void write_page_stream() {
    if (page_count_ == 0) return;
    std::string data = page_index_;
    data += page_bodies_;
    file_.write_stream(page_stream_, data,
                 "/Type/ObjStm/N " + std::to_string(page_count_) + "/First " +
                     std::to_string(page_index_.size()));
    page_index_.clear();
    page_bodies_.clear();
    page_count_ = 0;
  }

  // Writes the batch the worker has compressed, if any, and gives it the
  // one gathered since.
  void hand_over_batch() {
    write_compressed_batch();
    if (batch_used_ == 0) return;
    worker_.start(batch_, batch_used_);
    for (std::size_t i = 0; i < batch_used_; ++i) working_objects_[i] = batch_objects_[i];
    working_count_ = batch_used_;
    batch_used_ = 0;
  }

  void write_compressed_batch() {
    if (working_count_ == 0) return;
    const std::vector<std::string>& compressed = worker_.wait();
    for (std::size_t i = 0; i < working_count_; ++i) {
      file_.write_compressed(working_objects_[i], compressed[i], "");
    }
    working_count_ = 0;
    out_.send();
  }

  void point(std::string& out, double x, double y, const char* op) {
    append_number(out, x);
    out += ' ';
    append_number(out, y);
    out += ' ';
    out += op;
    out += ' ';
  }

  // A colour's operators are written once and kept: highlighted rows
  // change colour every few words, among a handful of colours.
  void set_colour(const Colour& colour) {
    close_string();
    drawn_colour_ = colour;
    for (const ColourText& known : colour_texts_) {
      if (known.colour == colour) {
        text_ += known.text;
        return;
      }
    }
    std::string text;
    auto channel = [&](std::uint8_t c) {
      append_number(text, c / 255.0, 4);
      text += ' ';
    };
    if (colour.red == colour.green && colour.green == colour.blue) {
      channel(colour.red);
      text += "g ";
      channel(colour.red);
      text += "G\n";
    } else {
      for (const char* op : {"rg ", "RG\n"}) {
        channel(colour.red);
        channel(colour.green);
        channel(colour.blue);
        text += op;
      }
    }
    text_ += text;
    if (colour_texts_.size() < 16) colour_texts_.push_back(ColourText{colour, std::move(text)});
  }


  // Starts the next string at x, y (points from the bottom left): on the
  // next line when that is where it is, else by a move from the line's
  // start, or by a new text matrix for a new type or slant. A row's first
  // string may move to the next line as it is shown (quote_).
  void move_to(double x, double y, bool oblique, bool row_start) {
    const double previous_row_y = row_y_;
    if (row_start) row_y_ = y;
    if (!matrix_set_ || x_scale_ != matrix_x_scale_ || y_scale_ != matrix_y_scale_ ||
        oblique != oblique_) {
      // The type as written, so every move below is reckoned in the
      // numbers a reader reads.
      written_x_scale_ = rounded(x_scale_, 6);
      written_y_scale_ = rounded(y_scale_, 6);
      append_number(text_, written_x_scale_, 6);
      text_ += " 0 ";
      append_number(text_, oblique ? rounded(oblique_slant * y_scale_, 6) : 0, 6);
      text_ += ' ';
      append_number(text_, written_y_scale_, 6);
      text_ += ' ';
      line_x_ = rounded(x, 5);
      line_y_ = rounded(y, 5);
      append_number(text_, line_x_, 5);
      text_ += ' ';
      append_number(text_, line_y_, 5);
      text_ += " Tm\n";
      matrix_set_ = true;
      matrix_x_scale_ = x_scale_;
      matrix_y_scale_ = y_scale_;
      oblique_ = oblique;
      return;
    }
    // Within the slack of where the text stands is where it stands: the
    // rows of a grid are one leading apart to the last digit written.
    double dx = rounded((x - line_x_) / written_x_scale_, decimals);
    double dy = rounded((y - line_y_) / written_y_scale_, decimals);
    if (std::fabs(x - line_x_) < position_slack) dx = 0;
    // A row a few leadings down (after blank lines) is as many moves to
    // the next line.
    const double lines = leading_ < 0 ? std::round(dy / leading_) : 0;
    if (row_start && dx == 0 && dy < 0 && lines >= 1 && lines <= 8 &&
        std::fabs((dy - lines * leading_) * written_y_scale_) < position_slack) {
      for (int i = 1; i < int(lines); ++i) text_ += "T*\n";
      dy = lines * leading_;
      quote_ = true;
    } else if (row_start && dx == 0 && dy < 0 && leading_ == 0) {
      // The leading from where the rows really are, not from the rounded
      // place of the first, so it holds to the sheet's last row.
      leading_ = rounded((y - previous_row_y) / written_y_scale_, decimals);
      dy = leading_;
      append_number(text_, -dy, decimals);
      text_ += " TL\n";
      quote_ = true;
    } else {
      append_number(text_, dx, decimals);
      text_ += ' ';
      append_number(text_, dy, decimals);
      text_ += " Td\n";
    }
    // Where the reader puts the line, from the numbers as written.
    line_x_ += dx * written_x_scale_;
    line_y_ += dy * written_y_scale_;
  }

  static constexpr int decimals = 6;
  static double rounded(double v, int places) {
    const double scale = std::pow(10.0, places);
    return std::round(v * scale) / scale;
  }

  void close_string() {
    if (!in_string_) return;
    text_ += '(';
    text_.append(run_.data(), run_used_);
    run_used_ = 0;
    text_ += quote_ ? ")'\n" : ")Tj\n";
    in_string_ = false;
    quote_ = false;
  }

  // Into the open string's bytes (room for two a glyph is made by draw).
  void append_byte(unsigned char byte) {
    char* out = run_.data() + run_used_;
    switch (byte) {
      case '(': case ')': case '\\':
        out[0] = '\\';
        out[1] = static_cast<char>(byte);
        run_used_ += 2;
        break;
      case '\r': case '\n':
        out[0] = '\\';
        out[1] = byte == '\r' ? 'r' : 'n';
        run_used_ += 2;
        break;
      default:
        out[0] = static_cast<char>(byte);
        run_used_ += 1;
    }
  }

  void write_resources() {
    std::string fonts = "/Font <<";
    for (std::size_t s = 0; s < font_objects_.size(); ++s) {
      fonts += " /F";
      append_integer(fonts, s);
      fonts += ' ';
      append_integer(fonts, font_objects_[s]);
      fonts += " 0 R";
    }
    fonts += " >>";
    std::string body = "<< /ProcSet [/PDF /Text] " + fonts;
    if (!forms_.empty() || !mark_forms_.empty()) {
      body += " /XObject <<";
      for (std::size_t f = 0; f < forms_.size(); ++f) {
        body += " /X" + std::to_string(f) + ' ' + std::to_string(first_form_object + f) + " 0 R";
      }
      for (std::size_t f = 0; f < mark_forms_.size(); ++f) {
        body += " /M" + std::to_string(f) + ' ' + std::to_string(first_mark_object + f) + " 0 R";
      }
      body += " >>";
    }
    file_.write_object(resources_object, body + " >>");
    file_.write_object(form_resources_object, "<< /ProcSet [/PDF /Text] " + fonts + " >>");
  }

  void write_pages() {
    std::string& out = file_.begin_object(pages_object);
    out += "<< /Type /Pages /Resources 3 0 R /Count ";
    append_integer(out, sheets_done_);
    out += " /Kids [";
    for (std::size_t i = 0; i < sheets_done_; ++i) {
      append_integer(out, page_object(i));
      out += (i % 10 == 9) ? " 0 R\n" : " 0 R ";
      out_.send_if_full();
    }
    out += "] >>";
    file_.end_object();
  }

  // The files' entries, each pointing at its first sheet; 0 when none.
  std::uint32_t write_outline() {
    if (outlines_.empty()) return 0;
    const std::uint32_t root = file_.new_object();
    const std::uint32_t first = file_.next_object();
    for (std::size_t i = 0; i < outlines_.size(); ++i) file_.new_object();
    const std::uint32_t last = first + static_cast<std::uint32_t>(outlines_.size()) - 1;
    std::string body = "<< /Type /Outlines /First " + std::to_string(first) + " 0 R /Last " +
                       std::to_string(last) + " 0 R /Count " + std::to_string(outlines_.size()) +
                       " >>";
    file_.write_object(root, body);
    for (std::size_t i = 0; i < outlines_.size(); ++i) {
      const std::uint32_t item = first + static_cast<std::uint32_t>(i);
      const std::size_t sheet = std::min(outlines_[i].sheet, sheets_done_ - 1);
      body = "<< /Title " + pdf_text_string(outlines_[i].title) + " /Parent " + std::to_string(root) +
             " 0 R";
      if (item > first) body += " /Prev " + std::to_string(item - 1) + " 0 R";
      if (item < last) body += " /Next " + std::to_string(item + 1) + " 0 R";
      body += " /Dest [" + std::to_string(page_object(sheet)) + " 0 R /XYZ null null null] >>";
      file_.write_object(item, body);
    }
    return root;
  }

  void write_catalog(std::uint32_t outlines) {
    std::string body = "<< /Type /Catalog /Pages 2 0 R";
    if (outlines != 0) body += " /Outlines " + std::to_string(outlines) + " 0 R";
    file_.write_object(catalog_object, body + " >>");
  }

  std::uint32_t write_info() {
    const std::uint32_t info = file_.new_object();
    const std::string creator = document_creator();
    std::string body = "<< /Creator (" + creator + ") /Producer (" + creator + ")";
    const std::string title = cut_utf8(joined_titles_, longest_title);
    if (!title.empty()) body += " /Title " + pdf_text_string(title);
    file_.write_object(info, body + " >>");
    return info;
  }

  DocumentGlyphs glyphs_;
  DocumentOutput out_;
  PdfFile file_{out_};
  // The sheets' content streams, compressed a batch at a time on the
  // worker's thread: those gathered, and those the worker has.
  static constexpr std::size_t contents_a_batch = 16;
  DeflateWorker worker_;
  std::vector<std::string> batch_;
  std::uint32_t batch_objects_[contents_a_batch] = {};
  std::size_t batch_used_ = 0;
  std::uint32_t working_objects_[contents_a_batch] = {};
  std::size_t working_count_ = 0;
  // The object stream of the open batch of pages: its number, the index
  // of its objects (number and offset) and their bodies.
  static constexpr std::size_t pages_a_stream = 128;
  std::uint32_t page_stream_ = 0;
  std::string page_index_;
  std::string page_bodies_;
  std::size_t page_count_ = 0;
  std::size_t sheets_done_ = 0;
  std::vector<std::uint32_t> font_objects_;
  std::vector<OutlineEntry> outlines_;
  std::vector<std::string> forms_;            // each form's row, with its sheet's size
  std::vector<std::string> sheet_rows_;       // this sheet's first rows, not forms
  std::vector<std::string> last_sheet_rows_;  // the sheet before's
  std::size_t rows_drawn_ = 0;                // on this sheet
  struct MarkForm {
    double x_scale, y_scale;
  };
  std::vector<MarkForm> mark_forms_;
  double mark_x_ = 0, mark_y_ = 0;  // where the sheet's marks have moved to
  std::vector<std::string> pending_titles_;
  std::string joined_titles_;

  bool in_sheet_ = false;
  bool finished_ = false;
  double width_ = 0, height_ = 0;
  double x_scale_ = 10, y_scale_ = 10;
  Style style_;
  double mark_advance_ = 0;

  // The open sheet's content: its text, then its fold marks.
  std::string text_;
  std::string marks_;
  bool in_text_ = false;
  bool in_string_ = false;
  std::vector<char> run_;  // the open string's bytes, escaped: its first run_used_
  std::size_t run_used_ = 0;
  bool quote_ = false;  // the open string is shown on the next line
  // The text matrix: its type and slant, and where its line starts.
  bool matrix_set_ = false;
  struct ColourText {
    Colour colour;
    std::string text;
  };
  std::vector<ColourText> colour_texts_;
  // Where the last piece of text ended, to go on from on its baseline.
  bool pen_known_ = false;
  double pen_x_ = 0;
  double pen_y_ = 0;
  double matrix_x_scale_ = 0, matrix_y_scale_ = 0;
  bool oblique_ = false;
  double line_x_ = 0, line_y_ = 0;
  double written_x_scale_ = 1, written_y_scale_ = 1;
  double leading_ = 0;  // the line spacing set, in text space (negative down)
  double row_y_ = 0;    // where the last row started, in points
  std::uint32_t slot_ = no_slot;  // the font the text is in
  Colour drawn_colour_;
  bool drawn_bold_ = false;
};

}  // namespace

std::unique_ptr<Surface> make_pdf_document(const FontChoice& font, ByteSink& out) {
  return std::make_unique<PdfDocument>(font, out);
}

}  // namespace vellumix
