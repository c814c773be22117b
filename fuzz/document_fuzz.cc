// Arbitrary drawing written as a PDF and a PostScript document by the
// program's own writer, in the default font: sheets of any size, types,
// faces and colours, rows of any characters at any places, fold marks and
// outline titles of any bytes. Checked: the document is whole (its header
// first and its end last); the PDF's cross-reference stream points every
// object it says is at an offset at that object's "N 0 obj", and its
// startxref at the stream itself; the PostScript has one %%Page a sheet and
// says how many.
//
// Input: a program of one-byte operations, each followed by its operands:
//   0 w h   begin a sheet (sizes from the bytes), ending the open one
//   1 s     set the type (4 to 36 points)
//   2 f r g b  set the style
//   3 n ... draw a row of n characters, three bytes each (a code point up
//           to U+2FFFF, most of them below U+0100), at the grid's places
//   4       a fold mark
//   5 n ... an outline title of n bytes

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "ports/io.h"
#include "ports/surface.h"
#include "render/document_writer.h"

namespace vellumix::fuzz {
namespace {

class Sink : public ByteSink {
 public:
  std::string bytes;
  void write(const char* data, std::size_t size) override { bytes.append(data, size); }
  void flush() override {}
};

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool done() const { return at >= size; }
  std::uint8_t next() { return at < size ? data[at++] : 0; }
};

struct Drawn {
  int sheets = 0;
};

Drawn draw(Surface& doc, Reader input) {
  Drawn drawn;
  bool open = false;
  double height = 842, width = 595, size = 10;
  const double advance = doc.metrics().advance;
  double baseline = 0;
  std::vector<Glyph> row;
  int operations = 0;
  while (!input.done() && operations++ < 400) {
    switch (input.next() % 6) {
      case 0:
        if (open) doc.end_sheet();
        width = 100 + input.next() * 4;
        height = 100 + input.next() * 4;
        doc.begin_sheet(width, height);
        ++drawn.sheets;
        open = true;
        baseline = 2 * size;
        break;
      case 1:
        size = 4 + input.next() % 33;
        doc.set_type(size, size);
        break;
      case 2: {
        Style style;
        style.face = static_cast<Face>(input.next() % 4);
        style.colour = Colour{input.next(), input.next(), input.next()};
        doc.set_style(style);
        break;
      }
      case 3: {
        const std::size_t count = input.next();
        row.clear();
        for (std::size_t i = 0; i < count && !input.done(); ++i) {
          std::uint32_t c = input.next();
          const std::uint8_t high = input.next();
          const std::uint8_t top = input.next();
          if (high >= 0xe0) c |= std::uint32_t(high) << 8 | std::uint32_t(top % 3) << 16;
          Glyph glyph{static_cast<char32_t>(c), 20 + advance * size * double(i % 200)};
          glyph.cells = static_cast<unsigned char>(top % 3);
          if (top & 0x80) glyph.text = static_cast<char32_t>(0x202e);
          row.push_back(glyph);
        }
        if (open) {
          doc.draw(row.data(), row.size(), baseline);
          baseline += size * 1.2;
        }
        break;
      }
      case 4:
        if (open) doc.fold_mark(width - 20, baseline);
        break;
      case 5: {
        const std::size_t count = input.next();
        std::string title;
        for (std::size_t i = 0; i < count && !input.done(); ++i) title += static_cast<char>(input.next());
        doc.outline(title);
        break;
      }
    }
  }
  if (open) doc.end_sheet();
  doc.finish();
  return drawn;
}

std::uint64_t big_endian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = value << 8 | static_cast<std::uint8_t>(c);
  return value;
}

void check_pdf(const std::string& pdf, int sheets) {
  if (sheets == 0) {
    require(pdf.empty(), "a PDF of no sheet is no bytes");
    return;
  }
  require(pdf.rfind("%PDF-1.5\n", 0) == 0, "the PDF starts with its header");
  require(pdf.size() > 6 && pdf.compare(pdf.size() - 6, 6, "%%EOF\n") == 0, "the PDF ends with %%EOF");
  const std::size_t mark = pdf.rfind("startxref\n");
  require(mark != std::string::npos, "the PDF has a startxref");
  const std::uint64_t table = std::stoull(pdf.substr(mark + 10));
  require(table < pdf.size(), "startxref is inside the file");
  // The table's stream: "N 0 obj\n<</Type/XRef/Size S/W [1 5 1]...>>stream\n".
  const std::size_t dict = pdf.find("<</Type/XRef/Size ", table);
  require(dict != std::string::npos, "startxref points at the cross-reference stream");
  const std::uint64_t size = std::stoull(pdf.substr(dict + 18));
  const std::size_t data = pdf.find(">>stream\n", dict);
  require(data != std::string::npos && data + 9 + 7 * size <= pdf.size(), "the table is whole");
  const std::string_view entries(pdf.data() + data + 9, 7 * size);
  for (std::uint64_t object = 1; object < size; ++object) {
    const std::string_view entry = entries.substr(7 * object, 7);
    if (entry[0] != 1) continue;
    const std::uint64_t offset = big_endian(entry.substr(1, 5));
    const std::string head = std::to_string(object) + " 0 obj\n";
    require(offset + head.size() <= pdf.size() && pdf.compare(offset, head.size(), head) == 0,
            "each object is where the table says");
  }
}

void check_ps(const std::string& ps, int sheets) {
  if (sheets == 0) {
    require(ps.empty(), "a PostScript document of no sheet is no bytes");
    return;
  }
  require(ps.rfind("%!PS-Adobe-3.0\n", 0) == 0, "the PostScript starts with its header");
  require(ps.size() > 6 && ps.compare(ps.size() - 6, 6, "%%EOF\n") == 0, "the PostScript ends with %%EOF");
  require(ps.find("%%Pages: " + std::to_string(sheets) + "\n") != std::string::npos,
          "the PostScript says how many sheets it has");
  int pages = 0;
  for (std::size_t at = ps.find("\n%%Page: "); at != std::string::npos; at = ps.find("\n%%Page: ", at + 1)) {
    ++pages;
  }
  require(pages == sheets, "one %%Page a sheet");
  for (const char c : ps) {
    const unsigned char u = static_cast<unsigned char>(c);
    require(u == '\n' || (u >= 0x20 && u < 0x7f), "the PostScript is 7-bit text");
  }
}

const FontChoice& default_choice() {
  static const FontChoice font = find_monospaced_font(default_font_family);
  return font;
}

}  // namespace
}  // namespace vellumix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumix;
  using namespace vellumix::fuzz;
  const Reader input{data, size};
  {
    Sink sink;
    const auto doc = make_document(DocumentFormat::pdf, default_choice(), sink);
    const Drawn drawn = draw(*doc, input);
    check_pdf(sink.bytes, drawn.sheets);
  }
  {
    Sink sink;
    const auto doc = make_document(DocumentFormat::ps, default_choice(), sink);
    const Drawn drawn = draw(*doc, input);
    check_ps(sink.bytes, drawn.sheets);
  }
  return 0;
}
