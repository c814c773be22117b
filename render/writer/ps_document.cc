#include "render/writer/ps_document.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pages/paper.h"
#include "render/writer/common.h"
#include "render/writer/document_glyphs.h"
#include "render/writer/document_output.h"
#include "render/fold_arrow.h"
#include "render/writer/font_subset.h"
#include "render/writer/number_text.h"
#include "render/writer/page_text.h"
#include "render/writer/sfnt_pieces.h"
#include "render/writer/spill_table.h"

namespace vellumix {

namespace {

// Procedures the pages use, short because every row calls them.
constexpr const char* prolog =
    "%%BeginProlog\n"
    "/vellumix 20 dict def vellumix begin\n"
    "/M /moveto load def /S /show load def /G /setgray load def /RG /setrgbcolor load def\n"
    // A font of the page: its name, the document's font and the matrix
    // (MF), made once a page and then selected by that name (SF).
    "/MF { exch findfont exch makefont def } bind def /SF /setfont load def\n"
    // A row: at a place that starts the line (P), or on the next line (R).
    "/P { 2 copy /vy exch def /vx exch def moveto } bind def\n"
    "/R { /vy vy vl sub def vx vy moveto show } bind def\n"
    // A made bold: the glyphs shown, then their outlines stroked.
    "/B { currentpoint 3 -1 roll dup show 3 1 roll moveto true charpath stroke } bind def\n"
    // The paper of a sheet, asked for only where it changes (within the
    // 5 points PostScript allows), so duplex stays on.
    "/SZ { /setpagedevice where { pop currentpagedevice /PageSize known {\n"
    "  2 copy currentpagedevice /PageSize get aload pop exch 4 1 roll sub abs 5 gt\n"
    "  3 1 roll sub abs 5 gt or } { true } ifelse\n"
    "  { 2 array astore 1 dict dup /PageSize 4 -1 roll put setpagedevice } { pop pop } ifelse\n"
    "  } { pop pop } ifelse } bind def\n"
    "end\n"
    "%%EndProlog\n";

// A glyph name that says which character it is, so text taken from the
// page is the file's: uni0041, u1F600.
std::string glyph_name(char32_t c) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string name = c < 0x10000 ? "uni" : "u";
  const int places = c < 0x10000 ? 4 : (c < 0x100000 ? 5 : 6);
  for (int i = places - 1; i >= 0; --i) name += digits[(c >> (4 * i)) & 0xf];
  return name;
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

std::string media_name(double width, double height) {
  const std::optional<Paper> paper = paper_of_size(width, height);
  if (!paper) return "Custom";
  std::string name(paper->name);
  name[0] = static_cast<char>(name[0] - 'a' + 'A');  // as PostScript names media: A4, Letter
  return name;
}

// A byte in a string, where it can be read as it is, else as an octal
// escape (four at most), so the document is 7-bit text that any spooler
// passes. Each byte's text is kept in a table: a row's glyphs are written
// with one four-byte store each, and the pointer moves on by the length.
struct StringBytes {
  struct Text {
    char bytes[4];
    unsigned char length;
  };
  Text text[256];
  StringBytes() {
    for (int b = 0; b < 256; ++b) {
      Text& t = text[b];
      if (b >= 0x20 && b < 0x7f && b != '(' && b != ')' && b != '\\') {
        t = Text{{static_cast<char>(b), ' ', ' ', ' '}, 1};
      } else {
        t = Text{{'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
                  static_cast<char>('0' + (b & 7))},
                 4};
      }
    }
  }
};

const StringBytes& string_bytes() {
  static const StringBytes table;
  return table;
}

// out has room for four more bytes.
inline char* put_byte(char* out, unsigned char byte, const StringBytes& table) {
  const StringBytes::Text& t = table.text[byte];
  std::memcpy(out, t.bytes, 4);
  return out + t.length;
}

class PsDocument final : public Surface {
 public:
  // Type 42 fonts hold TrueType outlines only.
  PsDocument(const FontChoice& font, ByteSink& out)
      : glyphs_(font, FontSet::Outlines::truetype), out_(out) {}

  PsDocument(const PsDocument&) = delete;
  PsDocument& operator=(const PsDocument&) = delete;

  FontMetrics metrics() override { return glyphs_.fonts().metrics(); }

  void begin_sheet(double width, double height) override {
    out_.check();
    if (in_sheet_ || finished_) throw std::logic_error("begin_sheet: a sheet is open or the document is finished");
    in_sheet_ = true;
    ++sheets_;
    width_ = width;
    height_ = height;
    const std::string media = media_name(width, height);
    bool known = false;
    for (const Media& m : media_) known = known || (m.width == width && m.height == height);
    if (!known) media_.push_back(Media{media, width, height});
    box_width_ = std::max(box_width_, width);
    box_height_ = std::max(box_height_, height);

    // Room for the pages held and a sheet beyond, so the holding never
    // doubles its size.
    if (page_.capacity() < spool_piece) page_.reserve(spool_piece + spool_piece / 4);
    page_ += "%%Page: ";
    append_integer(page_, sheets_);
    page_ += ' ';
    append_integer(page_, sheets_);
    page_ += "\n%%PageMedia: " + media + "\n%%PageBoundingBox: 0 0 ";
    append_integer(page_, static_cast<std::uint64_t>(std::ceil(width)));
    page_ += ' ';
    append_integer(page_, static_cast<std::uint64_t>(std::ceil(height)));
    page_ += "\n%%BeginPageSetup\n";
    append_number(page_, width);
    page_ += ' ';
    append_number(page_, height);
    page_ += " vellumix /SZ get exec\n%%EndPageSetup\nsave vellumix begin\n";
    slot_ = no_slot;
    marks_.clear();
    matrices_.clear();
    page_fonts_.clear();
    matrix_ = no_matrix;
    drawn_colour_ = Colour{};
    pen_known_ = false;
    line_known_ = false;
    leading_ = 0;
  }

  void set_type(double x_scale, double y_scale) override {
    if (x_scale != x_scale_ || y_scale != y_scale_) pen_known_ = false;
    x_scale_ = x_scale;
    y_scale_ = y_scale;
  }

  void set_style(const Style& style) override { style_ = style; }

  void draw(const Glyph* glyphs, std::size_t count, double baseline) override {
    if (!in_sheet_) throw std::logic_error("draw: no sheet is open");
    if (count == 0) return;
    if (style_.colour != drawn_colour_) set_colour(style_.colour);
    const double y = height_ - baseline;
    // A row drawn in pieces (one a style) goes on where the piece before
    // it ended.
    if (y != pen_y_) pen_known_ = false;
    pen_y_ = y;
    // A row starts unbolded: the strings before it were closed already.
    bold_ = false;
    FaceCodes codes(glyphs_, style_.face);
    std::size_t matrix = no_matrix;
    std::size_t i = 0;
    while (i < count) {
      const Glyph& glyph = glyphs[i];
      GlyphCodes::Code code = codes.code(glyph);
      if (codes.take(code)) matrix = matrix_for(codes.made().oblique);
      const std::uint32_t slot = codes.slot();
      const FontSet::Synthetic& made = codes.made();
      if (slot != slot_ || matrix != matrix_ || made.bold != bold_) {
        close_string();
        if (slot != slot_ || matrix != matrix_) {
          select_font(slot, matrix);
          slot_ = slot;
          matrix_ = matrix;
        }
        if (made.bold != bold_) {
          bold_ = made.bold;
          if (bold_) {
            append_number(page_, bold_stroke * y_scale_);
            page_ += " setlinewidth\n";
          }
        }
      }
      if (!pen_known_ || std::fabs(glyph.x - pen_) > position_slack) {
        close_string();
        if (i == 0) {
          start_row(glyph.x, y, bold_);
        } else {
          append_number(page_, glyph.x);
          page_ += ' ';
          append_number(page_, y);
          page_ += " M";
        }
        pen_known_ = true;
      }
      if (!in_string_) {
        page_ += '(';
        in_string_ = true;
      }
      // This glyph and those after it in its slot, each where the one
      // before ended: straight into the string. Everything the loop reads
      // is held in locals, so the bytes it stores make it reload nothing.
      char* at = page_.room(4 * (count - i));
      const StringBytes& table = string_bytes();
      const double x_scale = x_scale_;
      double pen = 0;
      for (;;) {
        at = put_byte(at, GlyphCodes::byte_of_code(code), table);
        pen = glyphs[i].x + codes.width(code) * x_scale;
        if (++i == count) break;
        const Glyph& next = glyphs[i];
        if (std::fabs(next.x - pen) > position_slack) break;
        code = codes.code(next);
        if (!codes.in_slot(code)) break;
      }
      pen_ = pen;
      page_.end_room(at);
    }
    close_string();
  }

  // A fold mark: an arrow down from the top of the cell and back left, its
  // head at the left, drawn as lines so it is no text; a procedure a size
  // of type, defined on the page where it is first used.
  void fold_mark(double x, double baseline) override {
    if (!in_sheet_) throw std::logic_error("fold_mark: no sheet is open");
    if (mark_advance_ <= 0) mark_advance_ = glyphs_.fonts().metrics().advance;
    close_string();
    std::size_t mark = 0;
    while (mark < marks_.size() && (marks_[mark].x_scale != x_scale_ || marks_[mark].y_scale != y_scale_)) {
      ++mark;
    }
    if (mark == marks_.size()) {
      const FoldArrow arrow = fold_arrow(x_scale_ * mark_advance_, y_scale_);
      page_ += "/FM";
      append_integer(page_, mark);
      page_ += " { gsave translate 0 G 1 setlinecap 1 setlinejoin ";
      append_number(page_, arrow.line_width);
      page_ += " setlinewidth newpath ";
      std::string strokes;
      append_arrow_strokes(strokes, arrow, "moveto", "lineto");
      page_ += strokes;
      page_ += "stroke grestore } def\n";
      marks_.push_back(MarkType{x_scale_, y_scale_});
    }
    append_number(page_, x);
    page_ += ' ';
    append_number(page_, height_ - baseline);
    page_ += " FM";
    append_integer(page_, mark);
    page_ += '\n';
    pen_known_ = false;
  }

  void outline(std::string_view title) override { title_.add(clean_utf8(title)); }

  void margin_mark(double x, double top, double width, double height) override {
    if (!in_sheet_) throw std::logic_error("margin_mark: no sheet is open");
    close_string();
    page_ += "gsave 0.4 setgray ";
    append_number(page_, x);
    page_ += ' ';
    append_number(page_, height_ - top - height);
    page_ += ' ';
    append_number(page_, width);
    page_ += ' ';
    append_number(page_, height);
    page_ += " rectfill grestore\n";
    pen_known_ = false;
  }

  void end_sheet() override {
    out_.check();
    if (!in_sheet_) throw std::logic_error("end_sheet: no sheet is open");
    in_sheet_ = false;
    close_string();
    page_ += "end restore showpage\n";
    if (page_.size() >= spool_piece) spill();
  }

  void finish() override {
    out_.check();
    if (finished_) return;
    if (in_sheet_) end_sheet();
    finished_ = true;
    if (sheets_ == 0) return;
    write_header();
    write_fonts();
    copy_pages();
    std::string& out = out_.text();
    out += "%%Trailer\n%%EOF\n";
    out_.flush();
  }

  MissingGlyphs missing_glyphs() const override { return glyphs_.fonts().missing(); }

 private:
  static constexpr std::size_t no_matrix = static_cast<std::size_t>(-1);

  struct Media {
    std::string name;
    double width, height;
  };
  struct Matrix {
    double x_scale, y_scale;
    bool oblique;
  };

  // The pages held go to the temporary file, made at the first spill.
  void spill() {
    pages_file_.write_at(spilled_, page_.data(), page_.size());
    spilled_ += page_.size();
    page_.clear();
  }

  // The font matrix of the type and slant, defined once a page as T<n>.
  std::size_t matrix_for(bool oblique) {
    for (std::size_t i = 0; i < matrices_.size(); ++i) {
      const Matrix& m = matrices_[i];
      if (m.x_scale == x_scale_ && m.y_scale == y_scale_ && m.oblique == oblique) return i;
    }
    close_string();
    matrices_.push_back(Matrix{x_scale_, y_scale_, oblique});
    page_ += "/T";
    append_integer(page_, matrices_.size() - 1);
    page_ += " [";
    append_number(page_, x_scale_);
    page_ += " 0 ";
    append_number(page_, oblique ? oblique_slant * y_scale_ : 0);
    page_ += ' ';
    append_number(page_, y_scale_);
    page_ += " 0 0] def\n";
    return matrices_.size() - 1;
  }

  // The page's font of the slot in the matrix, made at its first use
  // there (F<n>), then selected by its name.
  void select_font(std::uint32_t slot, std::size_t matrix) {
    std::size_t f = 0;
    while (f < page_fonts_.size() && (page_fonts_[f].slot != slot || page_fonts_[f].matrix != matrix)) {
      ++f;
    }
    if (f == page_fonts_.size()) {
      page_fonts_.push_back(PageFont{slot, matrix});
      page_ += "/F";
      append_integer(page_, f);
      page_ += " /VXF";
      append_integer(page_, slot);
      page_ += " T";
      append_integer(page_, matrix);
      page_ += " MF\n";
    }
    page_ += 'F';
    append_integer(page_, f);
    page_ += " SF\n";
  }

  void set_colour(const Colour& colour) {
    close_string();
    auto channel = [&](std::uint8_t c) {
      append_number(page_, c / 255.0, 4);
      page_ += ' ';
    };
    if (colour.red == colour.green && colour.green == colour.blue) {
      channel(colour.red);
      page_ += "G\n";
    } else {
      channel(colour.red);
      channel(colour.green);
      channel(colour.blue);
      page_ += "RG\n";
    }
    drawn_colour_ = colour;
  }

  // A row's text starts on the next line (R: the last row's start moved
  // down by the leading) where it can, else at its place (P, which makes
  // it the line's start).
  void start_row(double x, double y, bool bold) {
    const double down = line_y_ - y;
    // A row drawn in several pieces (in several styles) goes on on the
    // very baseline its start left, so no reader takes a piece for a line
    // of its own.
    if (line_known_ && std::fabs(down) < position_slack) {
      append_number(page_, x);
      page_ += " vy M";
      return;
    }
    if (line_known_ && !bold && std::fabs(x - line_x_) < position_slack && down > 0) {
      if (leading_ == 0) {
        leading_ = rounded(down, 6);
        append_number(page_, leading_, 6);
        page_ += " /vl exch def\n";
      }
      if (std::fabs(down - leading_) < position_slack) {
        line_y_ -= leading_;
        next_line_ = true;
        return;
      }
    }
    line_x_ = rounded(x, 3);
    line_y_ = rounded(y, 3);
    line_known_ = true;
    append_number(page_, line_x_);
    page_ += ' ';
    append_number(page_, line_y_);
    page_ += " P";
  }

  void close_string() {
    if (!in_string_) return;
    // Its own line, so whatever follows is a new token.
    page_ += next_line_ ? ")R\n" : bold_ ? ")B\n" : ")S\n";
    next_line_ = false;
    in_string_ = false;
    // A made bold leaves no current point.
    if (bold_) pen_known_ = false;
  }

  void write_header() {
    std::string& out = out_.text();
    out += "%!PS-Adobe-3.0\n%%Creator: " + document_creator() + "\n";
    const std::string title = title_.text();
    if (!title.empty()) out += dsc_title(title) + "\n";
    out += "%%Pages: ";
    append_integer(out, sheets_);
    out += "\n%%DocumentData: Clean7Bit\n%%LanguageLevel: 3\n%%BoundingBox: 0 0 ";
    append_integer(out, static_cast<std::uint64_t>(std::ceil(box_width_)));
    out += ' ';
    append_integer(out, static_cast<std::uint64_t>(std::ceil(box_height_)));
    out += '\n';
    for (std::size_t i = 0; i < media_.size(); ++i) {
      out += i == 0 ? "%%DocumentMedia: " : "%%+ ";
      out += media_[i].name + ' ';
      append_integer(out, static_cast<std::uint64_t>(std::lround(media_[i].width)));
      out += ' ';
      append_integer(out, static_cast<std::uint64_t>(std::lround(media_[i].height)));
      out += " 0 () ()\n";
    }
    out += "%%EndComments\n";
    out += prolog;
    out += "%%BeginSetup\n";
  }

  // Each slot as a Type 42 font: the subset's tables as hex strings, a
  // glyph name a code that says which character it is.
  void write_fonts() {
    FontSet& fonts = glyphs_.fonts();
    const std::vector<GlyphCodes::Slot>& slots = glyphs_.codes().slots();
    for (std::uint32_t s = 0; s < slots.size(); ++s) {
      const GlyphCodes::Slot& slot = slots[s];
      std::vector<std::uint32_t> wanted;
      for (const GlyphCodes::Coded& coded : slot.glyphs) wanted.push_back(coded.glyph);
      const FontSubset subset = subset_font(fonts.file(slot.font), fonts.index(slot.font), wanted,
                                            fonts.bytes(slot.font));
      const FontFacts facts = font_facts(fonts.face(slot.font));
      std::string& out = out_.text();
      const std::string name = "VXF" + std::to_string(s);
      out += "%%BeginResource: font " + name + "\n";
      out += "12 dict begin\n/FontType 42 def\n/FontName /" + name + " def\n/PaintType 0 def\n";
      out += "/FontMatrix [1 0 0 1 0 0] def\n/FontBBox [";
      for (const double edge : facts.bbox) {
        append_number(out, edge);
        out += ' ';
      }
      out += "] def\n/FontInfo 2 dict dup /FamilyName (" + facts.postscript_name + ") put def\n";
      out += "/Encoding 256 array def\n0 1 255 { Encoding exch /.notdef put } for\n";
      std::vector<std::string> names;
      std::set<std::string> taken{".notdef"};
      for (std::size_t i = 0; i < slot.glyphs.size(); ++i) {
        std::string glyph = glyph_name(slot.glyphs[i].text);
        for (int n = 1; !taken.insert(glyph).second; ++n) glyph = glyph_name(slot.glyphs[i].text) + "." + std::to_string(n);
        out += "Encoding ";
        append_integer(out, GlyphCodes::byte_of(i));
        out += " /" + glyph + " put\n";
        names.push_back(std::move(glyph));
      }
      // Each glyph advances by the cells its character takes, whatever its
      // font's own advance.
      out += "/Metrics ";
      append_integer(out, names.size());
      out += " dict dup begin\n";
      for (std::size_t i = 0; i < names.size(); ++i) {
        const GlyphCodes::Coded& coded = slot.glyphs[i];
        if (std::fabs(coded.width - fonts.advance(slot.font, coded.glyph)) < 1e-6) continue;
        out += '/' + names[i] + ' ';
        append_number(out, coded.width, 6);
        out += " def\n";
      }
      out += "end def\n";
      out += "/CharStrings ";
      append_integer(out, names.size() + 1);
      out += " dict dup begin\n/.notdef 0 def\n";
      for (std::size_t i = 0; i < names.size(); ++i) {
        out += '/' + names[i] + ' ';
        append_integer(out, subset.new_glyph[i]);
        out += " def\n";
      }
      out += "end readonly def\n/sfnts [\n";
      const std::vector<std::size_t> cuts = sfnt_pieces(subset.data);
      for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        out += '<';
        append_hex(subset.data, cuts[c], cuts[c + 1]);
        out += "00>\n";  // each string ends in one byte that is not the font's
        out_.send_if_full();
      }
      out += "] def\nFontName currentdict end definefont pop\n%%EndResource\n";
      out_.send_if_full();
    }
    out_.text() += "%%EndSetup\n";
  }

  void append_hex(const std::string& data, std::size_t from, std::size_t to) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string& out = out_.text();
    for (std::size_t i = from; i < to; ++i) {
      const unsigned char b = static_cast<unsigned char>(data[i]);
      out += digits[b >> 4];
      out += digits[b & 0xf];
      if ((i - from) % 38 == 37) out += '\n';
      if ((i - from) % 4096 == 4095) out_.send_if_full();
    }
  }

  // The pages after the fonts: those in the temporary file, read back in
  // pieces of the spool's size, then those held.
  void copy_pages() {
    out_.send();
    if (spilled_ > 0) {
      spill();
      page_.resize(spool_piece);
      for (std::uint64_t at = 0; at < spilled_; at += spool_piece) {
        const std::size_t piece = std::size_t(std::min<std::uint64_t>(spool_piece, spilled_ - at));
        pages_file_.read_at(at, page_.data(), piece);
        out_.send_bytes(page_.data(), piece);
      }
      page_.clear();
    }
    out_.send_bytes(page_.data(), page_.size());
    page_.clear();
  }

  DocumentGlyphs glyphs_;
  DocumentOutput out_;
  // The pages are held until finish(), a megabyte at most in memory, the
  // rest in a temporary file.
  static constexpr std::size_t spool_piece = 1024 * 1024;
  SpillFile pages_file_;
  std::uint64_t spilled_ = 0;  // bytes of pages in pages_file_
  std::vector<Media> media_;
  double box_width_ = 0, box_height_ = 0;
  std::uint64_t sheets_ = 0;
  DocumentTitle title_;

  bool in_sheet_ = false;
  bool finished_ = false;
  double width_ = 0, height_ = 0;
  double x_scale_ = 10, y_scale_ = 10;
  Style style_;
  double mark_advance_ = 0;

  PageText page_;  // the pages held, the open sheet's code at their end
  bool in_string_ = false;  // its bytes are written as they come
  bool bold_ = false;
  bool pen_known_ = false;
  double pen_y_ = 0;  // the baseline pen_ is on
  bool next_line_ = false;  // the open string is shown by R
  bool line_known_ = false;  // the page's line start, as P and R left it
  double line_x_ = 0, line_y_ = 0, leading_ = 0;
  double pen_ = 0;
  std::uint32_t slot_ = no_slot;
  std::vector<Matrix> matrices_;  // defined on this page
  struct PageFont {
    std::uint32_t slot;
    std::size_t matrix;
  };
  std::vector<PageFont> page_fonts_;  // made on this page
  struct MarkType {
    double x_scale, y_scale;
  };
  std::vector<MarkType> marks_;  // the fold mark procedures defined on this page
  std::size_t matrix_ = no_matrix;
  Colour drawn_colour_;
};

}  // namespace

std::unique_ptr<Surface> make_ps_document(const FontChoice& font, ByteSink& out) {
  return std::make_unique<PsDocument>(font, out);
}

}  // namespace vellumix
