#pragma once

#include <string_view>

namespace vellumix {

// The byte-order mark: U+FEFF, and its UTF-8 bytes, which at the start of a
// file say only how the file is encoded and are not part of its text.
inline constexpr char32_t byte_order_mark = 0xFEFF;
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

}  // namespace vellumix
