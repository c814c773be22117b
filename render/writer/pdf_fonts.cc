#include "render/writer/pdf_fonts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "render/writer/font_subset.h"
#include "render/writer/number_text.h"

namespace vellumix {

namespace {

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

// The map of each code to the character it stands for.
std::string unicode_map(const GlyphCodes::Slot& slot) {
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

std::uint32_t write_font(PdfFile& pdf, FontSet& fonts, std::uint32_t index,
                         const GlyphCodes::Slot& slot, std::uint32_t cmap) {
  std::vector<std::uint32_t> wanted;
  wanted.reserve(slot.glyphs.size());
  for (const GlyphCodes::Coded& coded : slot.glyphs) wanted.push_back(coded.glyph);
  const FontSubset subset =
      subset_font(fonts.file(slot.font), fonts.index(slot.font), wanted, fonts.bytes(slot.font));
  const FontFacts facts = font_facts(fonts.face(slot.font));
  const std::string name = "/" + subset_tag(index) + "+" + facts.postscript_name;

  const std::uint32_t type0 = pdf.new_object();
  const std::uint32_t cid_font = pdf.new_object();
  const std::uint32_t descriptor = pdf.new_object();
  const std::uint32_t file = pdf.new_object();
  const std::uint32_t to_gid = pdf.new_object();
  const std::uint32_t to_unicode = pdf.new_object();

  std::string body = "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding ";
  append_integer(body, cmap);
  body += " 0 R /DescendantFonts [";
  append_integer(body, cid_font);
  body += " 0 R] /ToUnicode ";
  append_integer(body, to_unicode);
  body += " 0 R >>";
  pdf.write_object(type0, body);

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
  pdf.write_object(cid_font, body);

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
  pdf.write_object(descriptor, body);

  pdf.write_stream(file, subset.data, " /Length1 " + std::to_string(subset.data.size()));
  pdf.write_stream(to_gid, gids, "");
  pdf.write_stream(to_unicode, unicode_map(slot), "");
  return type0;
}

}  // namespace

// Each slot as a composite font with one-byte codes (a CMap of its
// own), its glyphs a TrueType subset, widths from the glyphs, and a
// ToUnicode map so text copies as the file's characters.
std::vector<std::uint32_t> write_pdf_fonts(PdfFile& file, DocumentGlyphs& glyphs) {
  const std::vector<GlyphCodes::Slot>& slots = glyphs.codes().slots();
  std::vector<std::uint32_t> objects;
  if (slots.empty()) return objects;
  const std::uint32_t cmap = file.new_object();
  file.write_stream(cmap,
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
    objects.push_back(write_font(file, glyphs.fonts(), s, slots[s], cmap));
  }
  return objects;
}

}  // namespace vellumix
