#pragma once

#include "text/byte_order_mark.h"

namespace vellumix {

// Control codes in a file are text: they are drawn, never obeyed. Each C0
// control (below U+0020) and DEL shows as its picture from Unicode's
// Control Pictures block, in one cell: form feed U+240C, ESC U+241B, DEL
// U+2421. The C1 controls U+0080..U+009F have no picture and no font draws
// them, so they show as U+FFFD.
//
// Nor is code reordered or hidden: the characters that change the
// direction of the text around them, and those that take no space, are
// drawn as a mark of one cell each, so a line that reads one way to a
// compiler and another in an editor shows on paper what is really there:
//   U+2347 ⍇  a right-to-left control: RLE, RLO, RLI, RLM, ALM
//   U+2348 ⍈  a left-to-right control: LRE, LRO, LRI, LRM
//   U+2395 ⎕  the end of an embedding or isolate (PDF, PDI) and FSI
//   U+2B1A ⬚  an invisible character: zero width space, non-joiner,
//            joiner, word joiner, and U+FEFF inside the text
// (a byte-order mark that starts a UTF-8 file is not text at all: see
// text/byte_order_mark.h).

constexpr char32_t replacement_character = 0xFFFD;

// True for the characters drawn as a Control Picture.
constexpr bool has_control_picture(char32_t c) { return c < 0x20 || c == 0x7F; }

// The mark a bidirectional control or an invisible character is drawn as;
// 0 for every other character.
constexpr char32_t hidden_character_mark(char32_t c) {
  switch (c) {
    case 0x202B: case 0x202E: case 0x2067: case 0x200F: case 0x061C:
      return 0x2347;
    case 0x202A: case 0x202D: case 0x2066: case 0x200E:
      return 0x2348;
    case 0x202C: case 0x2069: case 0x2068:
      return 0x2395;
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case byte_order_mark:
      return 0x2B1A;
    default:
      return 0;
  }
}

// The character a document's text holds for c: a control's picture, U+FFFD
// for a C1 control, a surrogate or a value past U+10FFFF, else c itself.
// A bidirectional control or invisible character stays itself, so text
// copied from the page is the text the compiler reads.
constexpr char32_t text_character(char32_t c) {
  if (c == 0x7F) return 0x2421;
  if (has_control_picture(c)) return 0x2400 + c;
  if ((c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) {
    return replacement_character;
  }
  return c;
}

// The character drawn for c: its picture, U+FFFD for a C1 control, its
// mark for a bidirectional control or invisible character, else c.
constexpr char32_t drawn_character(char32_t c) {
  if (const char32_t mark = hidden_character_mark(c)) return mark;
  if (c == 0x7F) return 0x2421;
  if (has_control_picture(c)) return 0x2400 + c;
  if (c >= 0x80 && c < 0xA0) return replacement_character;
  return c;
}

}  // namespace vellumix
