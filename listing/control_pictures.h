#pragma once

namespace vellumix {

// Control codes in a file are text: they are drawn, never obeyed. Each C0
// control (below U+0020) and DEL shows as its picture from Unicode's
// Control Pictures block, in one cell: form feed U+240C, ESC U+241B, DEL
// U+2421. The C1 controls U+0080..U+009F have no picture and no font draws
// them, so they show as U+FFFD.

constexpr char32_t replacement_character = 0xFFFD;

// True for the characters drawn as a Control Picture.
constexpr bool has_control_picture(char32_t c) { return c < 0x20 || c == 0x7F; }

// The character drawn for c: its picture, U+FFFD for a C1 control, else c.
constexpr char32_t drawn_character(char32_t c) {
  if (c == 0x7F) return 0x2421;
  if (has_control_picture(c)) return 0x2400 + c;
  if (c >= 0x80 && c < 0xA0) return replacement_character;
  return c;
}

}  // namespace vellumix
