#include "render/writer/sfnt_pieces.h"

#include <set>

namespace vellumix {

namespace {

// A TrueType font's table directory entry.
struct Table {
  std::uint32_t tag, offset, length;
};

std::uint32_t be32(const std::string& data, std::size_t at) {
  if (at + 4 > data.size()) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(data.data() + at);
  return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}
std::uint16_t be16(const std::string& data, std::size_t at) {
  if (at + 2 > data.size()) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(data.data() + at);
  return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}
constexpr std::uint32_t tag(const char (&name)[5]) {
  return (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16) |
         (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint8_t(name[3]);
}

}  // namespace

std::vector<std::size_t> sfnt_pieces(const std::string& font) {
  std::vector<Table> tables;
  const std::uint16_t count = be16(font, 4);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t at = 12 + 16 * std::size_t(i);
    tables.push_back(Table{be32(font, at), be32(font, at + 8), be32(font, at + 12)});
  }
  std::set<std::size_t> starts{0, font.size()};
  for (const Table& t : tables) {
    if (t.offset < font.size()) starts.insert(t.offset);
  }
  const Table* glyf = nullptr;
  const Table* loca = nullptr;
  const Table* head = nullptr;
  for (const Table& t : tables) {
    if (t.tag == tag("glyf")) glyf = &t;
    if (t.tag == tag("loca")) loca = &t;
    if (t.tag == tag("head")) head = &t;
  }
  if (glyf != nullptr && loca != nullptr && head != nullptr && glyf->length > sfnt_piece_limit) {
    const bool long_offsets = be16(font, head->offset + 50) != 0;
    const std::size_t entries = loca->length / (long_offsets ? 4 : 2);
    for (std::size_t i = 0; i < entries; ++i) {
      const std::size_t offset = long_offsets ? be32(font, loca->offset + 4 * i)
                                              : 2 * std::size_t(be16(font, loca->offset + 2 * i));
      // A string's length is even, so only a glyph at an even offset
      // may start one.
      const std::size_t start = glyf->offset + offset;
      if (start < font.size() && start % 2 == 0) starts.insert(start);
    }
  }
  // Of the places a cut may go, keep only those each string needs.
  std::vector<std::size_t> all(starts.begin(), starts.end());
  std::vector<std::size_t> cuts{0};
  for (std::size_t i = 1; i < all.size(); ++i) {
    if (all[i] - cuts.back() > sfnt_piece_limit && all[i - 1] > cuts.back()) cuts.push_back(all[i - 1]);
  }
  cuts.push_back(font.size());
  return cuts;
}


}  // namespace vellumix
