#pragma once

#include <string>
#include <string_view>

namespace vellumix {

// Text as it may go to a terminal: every control character but the line
// end in a visible escaped form, as ls's quoted style writes them, so that
// a file or printer name cannot move the cursor, retitle the window or
// worse. "\a" "\b" "\t" "\v" "\f" "\r" "\e" for those, "\x01" and so on for
// the others (DEL is "\x7f"), and the C1 controls of UTF-8 (U+0080 to
// U+009F, which some terminals obey) as their two bytes, "\xc2\x9b".
// Everything else, UTF-8 and bytes that are not, passes as it is.
inline std::string with_visible_controls(std::string_view text) {
  constexpr char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  auto escaped = [&](unsigned char byte) {
    shown += "\\x";
    shown += hex[byte >> 4];
    shown += hex[byte & 15];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case '\a': shown += "\\a"; continue;
      case '\b': shown += "\\b"; continue;
      case '\t': shown += "\\t"; continue;
      case '\v': shown += "\\v"; continue;
      case '\f': shown += "\\f"; continue;
      case '\r': shown += "\\r"; continue;
      case 0x1b: shown += "\\e"; continue;
      default: break;
    }
    if ((byte < 0x20 && byte != '\n') || byte == 0x7f) {
      escaped(byte);
    } else if (byte == 0xc2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      escaped(byte);
      escaped(static_cast<unsigned char>(text[++i]));
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace vellumix
