#include "render/writer/glyph_codes.h"

#include <array>

namespace vellumix {

namespace {

constexpr std::uint32_t none = 0xffffffffu;

struct ByteOrder {
  std::array<unsigned char, 256> byte{};
  std::array<unsigned char, 256> order{};
  ByteOrder() {
    std::size_t i = 0;
    auto add = [&](int b) {
      byte[i] = static_cast<unsigned char>(b);
      order[b] = static_cast<unsigned char>(i);
      ++i;
    };
    for (int b = 0x20; b < 0x7f; ++b) {
      if (b != '(' && b != ')' && b != '\\') add(b);
    }
    for (int b = 0x80; b < 0x100; ++b) add(b);
    for (int b = 0; b < 0x20; ++b) add(b);
    add(0x7f);
    add('(');
    add(')');
    add('\\');
  }
};

const ByteOrder& byte_order() {
  static const ByteOrder order;
  return order;
}

}  // namespace

unsigned char GlyphCodes::byte_of(std::size_t i) { return byte_order().byte[i]; }

std::size_t GlyphCodes::order_of_byte(unsigned char byte) { return byte_order().order[byte]; }

GlyphCodes::Code GlyphCodes::code(std::uint32_t font, std::uint32_t glyph, char32_t text,
                                  double width) {
  // Glyph ids are 16 bits and code points 21, so the key is exact.
  const std::uint64_t key = (std::uint64_t(font) << 37) | (std::uint64_t(glyph & 0xffff) << 21) |
                            (text & 0x1fffff);
  const auto known = known_.find(key);
  if (known != known_.end()) return known->second;
  if (font >= open_slot_.size()) open_slot_.resize(font + 1, none);
  std::uint32_t& open = open_slot_[font];
  if (open == none || slots_[open].glyphs.size() == 256) {
    open = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(Slot{font, {}});
    slots_.back().glyphs.reserve(256);
  }
  Slot& slot = slots_[open];
  const Code code = (open << 8) | byte_of(slot.glyphs.size());
  slot.glyphs.push_back(Coded{glyph, text, width});
  known_.emplace(key, code);
  return code;
}

}  // namespace vellumix
