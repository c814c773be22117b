#include "rows.h"

#include <regex>

namespace drawn {
namespace {

// The upper half of code page 437, bytes 128..255.
const char32_t cp437_high[] =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
static_assert(sizeof cp437_high / sizeof cp437_high[0] == 129, "128 characters and the end");

// Bytes 128..159 of Windows-1252; 0 where the code page has no character.
const char32_t cp1252_high[32] = {
    0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
    0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,
    0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
    0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};

char32_t picture(char32_t c) {
  if (c < 0x20) return 0x2400 + c;
  if (c == 0x7f) return 0x2421;
  return c;
}

// The length of the valid UTF-8 sequence at `at` and its character, or 0.
std::size_t utf8_sequence(std::string_view bytes, std::size_t at, char32_t& c) {
  unsigned char lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length;
  char32_t min;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, min = 0x80, c = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, min = 0x800, c = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, min = 0x10000, c = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xc0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3f);
  }
  if (c < min || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  return length;
}

}  // namespace

std::vector<std::vector<std::string>> raw_pages(const std::string& listing) {
  std::vector<std::vector<std::string>> pages(1);
  std::size_t at = 0;
  while (at < listing.size()) {
    std::size_t end = listing.find("\r\n", at);
    if (end == std::string::npos) {
      pages.back().push_back(listing.substr(at));  // an unfinished row: shows the fault
      break;
    }
    pages.back().push_back(listing.substr(at, end - at));
    at = end + 2;
    if (at < listing.size() && listing[at] == '\f' &&
        (at + 1 == listing.size() || listing.compare(at + 1, 13, "Printout of \"") == 0)) {
      ++at;
      pages.emplace_back();
    }
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

char32_t cp437(unsigned char byte) { return byte < 0x80 ? byte : cp437_high[byte - 0x80]; }

std::u32string decode(std::string_view bytes, Encoding encoding) {
  std::u32string text;
  for (std::size_t at = 0; at < bytes.size();) {
    unsigned char byte = static_cast<unsigned char>(bytes[at]);
    char32_t c = byte;
    std::size_t length = 1;
    switch (encoding) {
      case Encoding::utf8:
        length = utf8_sequence(bytes, at, c);
        if (length == 0) length = 1, c = cp437(byte);
        break;
      case Encoding::cp437:
        c = cp437(byte);
        break;
      case Encoding::latin1:
        break;
      case Encoding::cp1252:
        if (byte >= 0x80 && byte < 0xa0) c = cp1252_high[byte - 0x80];
        break;
    }
    text += picture(c);
    at += length;
  }
  return text;
}

bool is_wide(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static const Range wide[] = {
      {0x1100, 0x115f}, {0x2e80, 0x303e}, {0x3041, 0x33ff},   {0x3400, 0x4dbf},
      {0x4e00, 0x9fff}, {0xa000, 0xa4cf}, {0xac00, 0xd7a3},   {0xf900, 0xfaff},
      {0xfe30, 0xfe4f}, {0xff00, 0xff60}, {0xffe0, 0xffe6},   {0x20000, 0x3fffd}};
  for (const Range& range : wide) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

std::u32string from_utf8(std::string_view text) {
  std::u32string chars;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = 0xfffd;
    std::size_t length = utf8_sequence(text, at, c);
    if (length == 0) length = 1, c = 0xfffd;
    chars += c;
    at += length;
  }
  return chars;
}

std::string rstrip(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool is_stamp_row(const std::string& row) {
  static const std::regex stamp(R"(Printed on \d\d/\d\d/\d\d at \d\d:\d\d:\d\d)");
  return std::regex_match(row, stamp);
}

std::string digit_ruler(int width) {
  std::string ruler;
  for (int i = 1; i <= width; ++i) ruler += char('0' + i % 10);
  return ruler;
}

}  // namespace drawn
