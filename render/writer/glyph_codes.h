#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vellumix {

// The codes a document's text is written in: one byte a glyph. The glyphs
// of a font go, in the order they are first drawn, into slots of at most
// 256; each slot becomes a font of its own in the document (a subset of
// its font with a one-byte encoding), so a file in plain ASCII needs one.
// A code stands for one glyph and one character of text, so a glyph drawn
// for two characters (U+FFFD for each character no font has) has a code
// for each, and the text layer says which character each one is.
class GlyphCodes {
 public:
  struct Coded {
    std::uint32_t glyph;
    char32_t text;
    double width;  // the advance the text gives it, in ems
  };
  struct Slot {
    std::uint32_t font;
    std::vector<Coded> glyphs;  // glyphs[i] has the byte byte_of(i)
  };

  // A code: the slot in its upper bits, the byte in its low eight.
  using Code = std::uint32_t;
  static std::uint32_t slot_of(Code code) { return code >> 8; }
  static unsigned char byte_of_code(Code code) { return static_cast<unsigned char>(code); }

  // The code of the glyph of `font` standing for `text`, given one on
  // first use; width is its advance in ems.
  Code code(std::uint32_t font, std::uint32_t glyph, char32_t text, double width);

  const std::vector<Slot>& slots() const { return slots_; }
  const Coded& coded(Code code) const {
    return slots_[slot_of(code)].glyphs[order_of_byte(byte_of_code(code))];
  }

  // The byte of a slot's i-th glyph: printable ASCII first (but the three
  // a string must escape), so the text of the first glyphs is plain.
  static unsigned char byte_of(std::size_t i);
  static std::size_t order_of_byte(unsigned char byte);

 private:
  std::unordered_map<std::uint64_t, Code> known_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> open_slot_;  // each font's slot with room, or none
};

}  // namespace vellumix
