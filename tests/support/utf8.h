#pragma once

// Characters as UTF-8 bytes, written out longhand for the tests' inputs
// and expectations.

#include <string>
#include <string_view>

namespace vellumix::testing {

inline std::string utf8(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c < 0x80) {
      bytes += char(c);
    } else if (c < 0x800) {
      bytes += char(0xC0 | c >> 6);
      bytes += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += char(0xE0 | c >> 12);
      bytes += char(0x80 | (c >> 6 & 0x3F));
      bytes += char(0x80 | (c & 0x3F));
    } else {
      bytes += char(0xF0 | c >> 18);
      bytes += char(0x80 | (c >> 12 & 0x3F));
      bytes += char(0x80 | (c >> 6 & 0x3F));
      bytes += char(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

}  // namespace vellumix::testing
