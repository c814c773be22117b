#include "render/pdf_document.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "listing/control_pictures.h"
#include "listing/encoding.h"
#include "render/deflate.h"
#include "render/document_glyphs.h"
#include "render/document_output.h"
#include "render/font_subset.h"
#include "render/number_text.h"

namespace vellumix {

namespace {

constexpr std::size_t title_limit = 200;  // bytes of the document title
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
constexpr std::uint32_t first_free_object = 4;

void append_hex_byte(std::string& out, unsigned value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += digits[(value >> 4) & 0xf];
  out += digits[value & 0xf];
}

// c as UTF-16BE in hex: four digits, eight for a surrogate pair.
void append_utf16_hex(std::string& out, char32_t c) {
  auto unit = [&](unsigned u) {
    append_hex_byte(out, u >> 8);
    append_hex_byte(out, u & 0xff);
  };
  if (c >= 0x10000) {
    const char32_t v = c - 0x10000;
    unit(0xd800 + (v >> 10));
    unit(0xdc00 + (v & 0x3ff));
  } else {
    unit(static_cast<unsigned>(c));
  }
}

// UTF-8 text as a PDF text string: UTF-16BE with its byte-order mark, in hex.
std::string text_string(const std::string& utf8) {
  std::string out = "<FEFF";
  std::string_view rest = utf8;
  while (!rest.empty()) {
    const std::optional<Decoded> one = utf8_character(rest);
    append_utf16_hex(out, one ? one->code_point : replacement_character);
    rest.remove_prefix(one ? one->length : 1);
  }
  return out + ">";
}

// Six capital letters that mark a subset font's name, different for
// every slot of a document.
std::string subset_tag(std::uint32_t slot) {
  std::string tag(6, 'A');
  std::uint32_t n = slot * 2654435761u + 0x9e3779b9u;
  for (char& c : tag) {
    c = static_cast<char>('A' + n % 26);
    n /= 26;
  }
  return tag;
}

class PdfDocument final : public Surface {
 public:
  PdfDocument(const FontChoice& font, ByteSink& out) : glyphs_(font), out_(out) {}

  FontMetrics metrics() override { return glyphs_.fonts().metrics(); }

  void begin_sheet(double width, double height) override {
    out_.check();
    if (in_sheet_ || finished_) throw std::logic_error("begin_sheet: a sheet is open or the document is finished");
    if (offsets_.empty()) start();
    in_sheet_ = true;
    width_ = width;
    height_ = height;
    text_.clear();
    marks_.clear();
    in_text_ = false;
    matrix_set_ = false;
    leading_ = 0;
    slot_ = no_slot;
    drawn_colour_ = Colour{};
    drawn_bold_ = false;
    for (std::string& title : pending_titles_) outlines_.push_back({std::move(title), sheets()});
    pending_titles_.clear();
  }

  void set_type(double x_scale, double y_scale) override {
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
    if (!in_text_) {
      text_ += "BT\n";
      in_text_ = true;
    }
    if (style_.colour != drawn_colour_) set_colour(style_.colour);
    if (run_.size() < 2 * count) run_.resize(2 * count);
    const double y = height_ - baseline;
    std::uint32_t made_slot = no_slot;
    FontSet::Synthetic made;
    double pen = 0;
    bool placed = false;
    for (std::size_t i = 0; i < count; ++i) {
      const Glyph& glyph = glyphs[i];
      const GlyphCodes::Code code = glyphs_.code(glyph, style_.face);
      const std::uint32_t slot = GlyphCodes::slot_of(code);
      if (slot != made_slot) {
        made_slot = slot;
        made = style_.face == Face::regular
                   ? FontSet::Synthetic{}
                   : glyphs_.fonts().synthetic(glyphs_.font_of_slot(slot), style_.face);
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
  }

  void fold_mark(double x, double baseline) override {
    if (!in_sheet_) throw std::logic_error("fold_mark: no sheet is open");
    if (mark_advance_ <= 0) mark_advance_ = glyphs_.fonts().metrics().advance;
    // An arrow down from the top of the cell and back left, its head at
    // the left, drawn as lines so it is no text.
    const double cell = x_scale_ * mark_advance_;
    const double size = y_scale_;
    const double right = x + 0.75 * cell;
    const double tip = x + 0.15 * cell;
    const double y = height_ - (baseline - 0.22 * size);
    const double top = height_ - (baseline - 0.62 * size);
    const double head = 0.14 * size;
    append_number(marks_, 0.07 * size);
    marks_ += " w ";
    point(marks_, right, top, "m");
    point(marks_, right, y, "l");
    point(marks_, tip, y, "l");
    point(marks_, tip + head, y + head, "m");
    point(marks_, tip, y, "l");
    point(marks_, tip + head, y - head, "l");
    marks_ += "S\n";
  }

  void outline(std::string_view title) override {
    std::string clean = clean_utf8(title);
    if (joined_titles_.size() <= title_limit) {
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
      text_ += "q 0 G 1 J 1 j\n";
      text_ += marks_;
      text_ += "Q\n";
    }
    const std::uint32_t contents = new_object();
    const std::uint32_t page = new_object();
    pages_.push_back(page);
    write_stream(contents, text_, "");
    begin_object(page);
    std::string& out = out_.text();
    out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    append_number(out, width_);
    out += ' ';
    append_number(out, height_);
    out += "] /Resources 3 0 R /Contents ";
    append_integer(out, contents);
    out += " 0 R >>\nendobj\n";
    out_.send();
  }

  void finish() override {
    out_.check();
    if (finished_) return;
    if (in_sheet_) end_sheet();
    finished_ = true;
    if (offsets_.empty()) return;
    write_fonts();
    write_resources();
    write_pages();
    const std::uint32_t outlines = write_outline();
    write_catalog(outlines);
    const std::uint32_t info = write_info();
    write_cross_references(info);
    out_.flush();
  }

  MissingGlyphs missing_glyphs() const override { return glyphs_.fonts().missing(); }

 private:
  static constexpr std::uint32_t no_slot = 0xffffffffu;

  struct OutlineEntry {
    std::string title;
    std::size_t sheet;
  };

  std::size_t sheets() const { return pages_.size() + (in_sheet_ ? 1 : 0); }

  void start() {
    offsets_.assign(first_free_object, 0);
    // The comment of bytes above 127 tells transfer programs the file is binary.
    out_.text() += "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  }

  std::uint32_t new_object() {
    offsets_.push_back(0);
    return static_cast<std::uint32_t>(offsets_.size() - 1);
  }

  void begin_object(std::uint32_t object) {
    offsets_[object] = out_.offset();
    std::string& out = out_.text();
    append_integer(out, object);
    out += " 0 obj\n";
  }

  // A stream object, compressed; `extra` goes into its dictionary.
  void write_stream(std::uint32_t object, const std::string& data, const std::string& extra) {
    deflater_.compress(data, compressed_);
    begin_object(object);
    std::string& out = out_.text();
    out += "<< /Length ";
    append_integer(out, compressed_.size());
    out += " /Filter /FlateDecode";
    out += extra;
    out += " >>\nstream\n";
    out += compressed_;
    out += "\nendstream\nendobj\n";
    out_.send_if_full();
  }

  void write_object(std::uint32_t object, const std::string& body) {
    begin_object(object);
    out_.text() += body;
    out_.text() += "\nendobj\n";
    out_.send_if_full();
  }

  void point(std::string& out, double x, double y, const char* op) {
    append_number(out, x);
    out += ' ';
    append_number(out, y);
    out += ' ';
    out += op;
    out += ' ';
  }

  void set_colour(const Colour& colour) {
    close_string();
    auto channel = [&](std::uint8_t c) {
      append_number(text_, c / 255.0, 4);
      text_ += ' ';
    };
    if (colour.red == colour.green && colour.green == colour.blue) {
      channel(colour.red);
      text_ += "g ";
      channel(colour.red);
      text_ += "G\n";
    } else {
      for (const char* op : {"rg ", "RG\n"}) {
        channel(colour.red);
        channel(colour.green);
        channel(colour.blue);
        text_ += op;
      }
    }
    drawn_colour_ = colour;
  }

  // Starts the next string at x, y (points from the bottom left): on the
  // next line when that is where it is, else by a move from the line's
  // start, or by a new text matrix for a new type or slant. A row's first
  // string may move to the next line as it is shown (quote_).
  void move_to(double x, double y, bool oblique, bool row_start) {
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
      line_x_ = rounded(x, 3);
      line_y_ = rounded(y, 3);
      append_number(text_, line_x_);
      text_ += ' ';
      append_number(text_, line_y_);
      text_ += " Tm\n";
      matrix_set_ = true;
      matrix_x_scale_ = x_scale_;
      matrix_y_scale_ = y_scale_;
      oblique_ = oblique;
      return;
    }
    const double dx = rounded((x - line_x_) / written_x_scale_, decimals);
    const double dy = rounded((y - line_y_) / written_y_scale_, decimals);
    if (row_start && dx == 0 && dy < 0) {
      if (dy != leading_) {
        leading_ = dy;
        append_number(text_, -dy, decimals);
        text_ += " TL\n";
      }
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

  // Each slot as a composite font with one-byte codes (a CMap of its
  // own), its glyphs a TrueType subset, widths from the glyphs, and a
  // ToUnicode map so text copies as the file's characters.
  void write_fonts() {
    const std::vector<GlyphCodes::Slot>& slots = glyphs_.codes().slots();
    font_objects_.clear();
    if (slots.empty()) return;
    const std::uint32_t cmap = new_object();
    write_stream(cmap,
                 "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n"
                 "12 dict begin\nbegincmap\n"
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
                 "/CMapName /Vellumix-OneByte def\n/CMapType 1 def\n"
                 "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
                 "1 begincidrange\n<00> <FF> 0\nendcidrange\n"
                 "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n",
                 " /Type /CMap /CMapName /Vellumix-OneByte"
                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
    for (std::uint32_t s = 0; s < slots.size(); ++s) {
      font_objects_.push_back(write_font(s, slots[s], cmap));
    }
  }

  std::uint32_t write_font(std::uint32_t index, const GlyphCodes::Slot& slot, std::uint32_t cmap) {
    FontSet& fonts = glyphs_.fonts();
    std::vector<std::uint32_t> wanted;
    wanted.reserve(slot.glyphs.size());
    for (const GlyphCodes::Coded& coded : slot.glyphs) wanted.push_back(coded.glyph);
    const FontSubset subset = subset_font(fonts.file(slot.font), fonts.index(slot.font), wanted);
    const FontFacts facts = font_facts(fonts.face(slot.font));
    const std::string name = "/" + subset_tag(index) + "+" + facts.postscript_name;

    const std::uint32_t type0 = new_object();
    const std::uint32_t cid_font = new_object();
    const std::uint32_t descriptor = new_object();
    const std::uint32_t file = new_object();
    const std::uint32_t to_gid = new_object();
    const std::uint32_t to_unicode = new_object();

    std::string body = "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding ";
    append_integer(body, cmap);
    body += " 0 R /DescendantFonts [";
    append_integer(body, cid_font);
    body += " 0 R] /ToUnicode ";
    append_integer(body, to_unicode);
    body += " 0 R >>";
    write_object(type0, body);

    // Widths by code, in thousandths of an em, in runs of neighbours.
    std::vector<double> widths(256, -1);
    std::string gids(512, '\0');
    for (std::size_t i = 0; i < slot.glyphs.size(); ++i) {
      const unsigned char byte = GlyphCodes::byte_of(i);
      widths[byte] = slot.glyphs[i].width * 1000;
      gids[2 * byte] = static_cast<char>(subset.new_glyph[i] >> 8);
      gids[2 * byte + 1] = static_cast<char>(subset.new_glyph[i] & 0xff);
    }
    body = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
           " /FontDescriptor ";
    append_integer(body, descriptor);
    body += " 0 R /DW 0 /W [";
    for (int code = 0; code < 256;) {
      if (widths[code] < 0) {
        ++code;
        continue;
      }
      append_integer(body, code);
      body += " [";
      for (; code < 256 && widths[code] >= 0; ++code) {
        append_number(body, widths[code], 3);
        body += ' ';
      }
      body += "] ";
    }
    body += "] /CIDToGIDMap ";
    append_integer(body, to_gid);
    body += " 0 R >>";
    write_object(cid_font, body);

    body = "<< /Type /FontDescriptor /FontName " + name + " /Flags ";
    append_integer(body, 4 + (facts.fixed_pitch ? 1 : 0) + (facts.italic_angle != 0 ? 64 : 0));
    body += " /FontBBox [";
    for (const double edge : facts.bbox) {
      append_number(body, edge * 1000, 0);
      body += ' ';
    }
    body += "] /ItalicAngle ";
    append_number(body, facts.italic_angle, 2);
    body += " /Ascent ";
    append_number(body, facts.ascent * 1000, 0);
    body += " /Descent ";
    append_number(body, facts.descent * 1000, 0);
    body += " /CapHeight ";
    append_number(body, facts.cap_height * 1000, 0);
    body += " /StemV 80 /FontFile2 ";
    append_integer(body, file);
    body += " 0 R >>";
    write_object(descriptor, body);

    write_stream(file, subset.data, " /Length1 " + std::to_string(subset.data.size()));
    write_stream(to_gid, gids, "");
    write_stream(to_unicode, unicode_map(slot), "");
    return type0;
  }

  static std::string unicode_map(const GlyphCodes::Slot& slot) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    const std::size_t count = slot.glyphs.size();
    for (std::size_t from = 0; from < count; from += 100) {
      const std::size_t to = std::min(count, from + 100);
      append_integer(map, to - from);
      map += " beginbfchar\n";
      for (std::size_t i = from; i < to; ++i) {
        map += '<';
        append_hex_byte(map, GlyphCodes::byte_of(i));
        map += "> <";
        append_utf16_hex(map, slot.glyphs[i].text);
        map += ">\n";
      }
      map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
  }

  void write_resources() {
    std::string body = "<< /ProcSet [/PDF /Text] /Font <<";
    for (std::size_t s = 0; s < font_objects_.size(); ++s) {
      body += " /F";
      append_integer(body, s);
      body += ' ';
      append_integer(body, font_objects_[s]);
      body += " 0 R";
    }
    body += " >> >>";
    write_object(resources_object, body);
  }

  void write_pages() {
    begin_object(pages_object);
    std::string& out = out_.text();
    out += "<< /Type /Pages /Count ";
    append_integer(out, pages_.size());
    out += " /Kids [";
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      append_integer(out, pages_[i]);
      out += (i % 10 == 9) ? " 0 R\n" : " 0 R ";
      out_.send_if_full();
    }
    out += "] >>\nendobj\n";
  }

  // The files' entries, each pointing at its first sheet; 0 when none.
  std::uint32_t write_outline() {
    if (outlines_.empty()) return 0;
    const std::uint32_t root = new_object();
    const std::uint32_t first = static_cast<std::uint32_t>(offsets_.size());
    for (std::size_t i = 0; i < outlines_.size(); ++i) new_object();
    const std::uint32_t last = first + static_cast<std::uint32_t>(outlines_.size()) - 1;
    std::string body = "<< /Type /Outlines /First " + std::to_string(first) + " 0 R /Last " +
                       std::to_string(last) + " 0 R /Count " + std::to_string(outlines_.size()) +
                       " >>";
    write_object(root, body);
    for (std::size_t i = 0; i < outlines_.size(); ++i) {
      const std::uint32_t item = first + static_cast<std::uint32_t>(i);
      const std::size_t sheet = std::min(outlines_[i].sheet, pages_.size() - 1);
      body = "<< /Title " + text_string(outlines_[i].title) + " /Parent " + std::to_string(root) +
             " 0 R";
      if (item > first) body += " /Prev " + std::to_string(item - 1) + " 0 R";
      if (item < last) body += " /Next " + std::to_string(item + 1) + " 0 R";
      body += " /Dest [" + std::to_string(pages_[sheet]) + " 0 R /XYZ null null null] >>";
      write_object(item, body);
    }
    return root;
  }

  void write_catalog(std::uint32_t outlines) {
    std::string body = "<< /Type /Catalog /Pages 2 0 R";
    if (outlines != 0) body += " /Outlines " + std::to_string(outlines) + " 0 R";
    write_object(catalog_object, body + " >>");
  }

  std::uint32_t write_info() {
    const std::uint32_t info = new_object();
    const std::string creator = document_creator();
    std::string body = "<< /Creator (" + creator + ") /Producer (" + creator + ")";
    const std::string title = cut_utf8(joined_titles_, title_limit);
    if (!title.empty()) body += " /Title " + text_string(title);
    write_object(info, body + " >>");
    return info;
  }

  void write_cross_references(std::uint32_t info) {
    const std::uint64_t start = out_.offset();
    std::string& out = out_.text();
    out += "xref\n0 ";
    append_integer(out, offsets_.size());
    out += "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
      std::string offset;
      append_integer(offset, offsets_[i]);
      out.append(10 - std::min<std::size_t>(10, offset.size()), '0');
      out += offset;
      out += " 00000 n \n";
      out_.send_if_full();
    }
    out += "trailer\n<< /Size ";
    append_integer(out, offsets_.size());
    out += " /Root 1 0 R /Info ";
    append_integer(out, info);
    out += " 0 R >>\nstartxref\n";
    append_integer(out, start);
    out += "\n%%EOF\n";
  }

  DocumentGlyphs glyphs_;
  DocumentOutput out_;
  Deflater deflater_;
  std::string compressed_;
  std::vector<std::uint64_t> offsets_;  // of each object; [0] unused
  std::vector<std::uint32_t> pages_;    // each sheet's page object
  std::vector<std::uint32_t> font_objects_;
  std::vector<OutlineEntry> outlines_;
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
  double matrix_x_scale_ = 0, matrix_y_scale_ = 0;
  bool oblique_ = false;
  double line_x_ = 0, line_y_ = 0;
  double written_x_scale_ = 1, written_y_scale_ = 1;
  double leading_ = 0;  // the line spacing set, in text space (negative down)
  std::uint32_t slot_ = no_slot;  // the font the text is in
  Colour drawn_colour_;
  bool drawn_bold_ = false;
};

}  // namespace

std::unique_ptr<Surface> make_pdf_document(const FontChoice& font, ByteSink& out) {
  return std::make_unique<PdfDocument>(font, out);
}

}  // namespace vellumix
