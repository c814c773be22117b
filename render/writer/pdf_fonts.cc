#include "render/writer/pdf_fonts.h"

#include FT_CID_H

#include <algorithm>
#include <map>
#include <stdexcept>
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

// The CID of each glyph of a CFF font program, by glyph: the glyph's own
// where the font is CID-keyed (its charset says), else the glyph id, as a
// CIDFontType0 font takes them.
std::vector<std::uint32_t> cff_cids(const std::string& program,
                                    const std::vector<std::uint16_t>& glyphs) {
  std::vector<std::uint32_t> cids(glyphs.begin(), glyphs.end());
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                         static_cast<FT_Long>(program.size()), 0, &face) == 0) {
    FT_Bool cid_keyed = 0;
    if (FT_Get_CID_Is_Internally_CID_Keyed(face, &cid_keyed) == 0 && cid_keyed) {
      for (std::uint32_t& cid : cids) {
        FT_UInt own = 0;
        if (FT_Get_CID_From_Glyph_Index(face, cid, &own) == 0) cid = own;
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return cids;
}

// A CMap of one-byte codes, each to the CID `cids` gives it.
std::string code_cmap(const std::string& name, const std::vector<std::uint32_t>& cids) {
  std::string map = "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n"
                    "12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
                    "/CMapName /" + name + " def\n/CMapType 1 def\n"
                    "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  for (std::size_t from = 0; from < cids.size(); from += 100) {
    const std::size_t to = std::min(cids.size(), from + 100);
    append_integer(map, to - from);
    map += " begincidchar\n";
    for (std::size_t i = from; i < to; ++i) {
      map += '<';
      append_hex_byte(map, GlyphCodes::byte_of(i));
      map += "> ";
      append_integer(map, cids[i]);
      map += '\n';
    }
    map += "endcidchar\n";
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
  const std::string tag = subset_tag(index);
  const std::string name = "/" + tag + "+" + facts.postscript_name;
  // CFF outlines go in as the subset's CFF table, a CIDFontType0 font whose
  // codes come to CIDs through a CMap of its own; TrueType outlines as the
  // whole subset, a CIDFontType2 font (codes are CIDs, mapped to glyphs).
  const bool cff = fonts.cff(slot.font);
  if (cff && subset.cff.empty()) {
    throw std::runtime_error("cannot embed the font " + fonts.file(slot.font) +
                             ": its outlines are neither TrueType nor CFF");
  }
  std::vector<std::uint32_t> cids;  // each code's CID, by code index
  if (cff) {
    cids = cff_cids(subset.cff, subset.new_glyph);
  } else {
    for (std::size_t i = 0; i < slot.glyphs.size(); ++i) cids.push_back(GlyphCodes::byte_of(i));
  }

  const std::uint32_t type0 = pdf.new_object();
  const std::uint32_t cid_font = pdf.new_object();
  const std::uint32_t descriptor = pdf.new_object();
  const std::uint32_t file = pdf.new_object();
  const std::uint32_t to_gid = cff ? 0 : pdf.new_object();
  const std::uint32_t to_unicode = pdf.new_object();
  const std::uint32_t encoding = cff ? pdf.new_object() : cmap;

  std::string body = "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding ";
  append_integer(body, encoding);
  body += " 0 R /DescendantFonts [";
  append_integer(body, cid_font);
  body += " 0 R] /ToUnicode ";
  append_integer(body, to_unicode);
  body += " 0 R >>";
  pdf.write_object(type0, body);

  // Widths by CID, in thousandths of an em, in runs of neighbours.
  std::map<std::uint32_t, double> widths;
  std::string gids(512, '\0');
  for (std::size_t i = 0; i < slot.glyphs.size(); ++i) {
    const unsigned char byte = GlyphCodes::byte_of(i);
    widths[cids[i]] = slot.glyphs[i].width * 1000;
    gids[2 * byte] = static_cast<char>(subset.new_glyph[i] >> 8);
    gids[2 * byte + 1] = static_cast<char>(subset.new_glyph[i] & 0xff);
  }
  body = std::string("<< /Type /Font /Subtype ") + (cff ? "/CIDFontType0" : "/CIDFontType2") +
         " /BaseFont " + name +
         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
         " /FontDescriptor ";
  append_integer(body, descriptor);
  body += " 0 R /DW 0 /W [";
  for (auto run = widths.begin(); run != widths.end();) {
    append_integer(body, run->first);
    body += " [";
    std::uint32_t next = run->first;
    for (; run != widths.end() && run->first == next; ++run, ++next) {
      append_number(body, run->second, 3);
      body += ' ';
    }
    body += "] ";
  }
  body += "]";
  if (!cff) {
    body += " /CIDToGIDMap ";
    append_integer(body, to_gid);
    body += " 0 R";
  }
  body += " >>";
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
  body += cff ? " /StemV 80 /FontFile3 " : " /StemV 80 /FontFile2 ";
  append_integer(body, file);
  body += " 0 R >>";
  pdf.write_object(descriptor, body);

  if (cff) {
    pdf.write_stream(file, subset.cff, " /Subtype /CIDFontType0C");
    const std::string cmap_name = "Vellumix-" + tag;
    pdf.write_stream(encoding, code_cmap(cmap_name, cids),
                     " /Type /CMap /CMapName /" + cmap_name +
                         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
  } else {
    pdf.write_stream(file, subset.data, " /Length1 " + std::to_string(subset.data.size()));
    pdf.write_stream(to_gid, gids, "");
  }
  pdf.write_stream(to_unicode, unicode_map(slot), "");
  return type0;
}

}  // namespace

// Each slot as a composite font with one-byte codes (a CMap of its
// own), its glyphs a subset, widths from the glyphs, and a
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
