#include "listing/encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/ascii_case.h"
#include "listing/byte_scan.h"

namespace vellumix {

namespace {

// The upper half of the DOS code page: accented letters, currency, box
// drawing, blocks, Greek and mathematics.
constexpr char32_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

constexpr char32_t undefined = 0xFFFD;

// Windows Western differs from ISO 8859-1 only in 0x80..0x9F, where it has
// punctuation and a few letters instead of control codes; five bytes there
// mean nothing.
constexpr char32_t cp1252_c1[32] = {
    0x20AC,    undefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,     // 80
    0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, undefined, 0x017D, undefined,  // 88
    undefined, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,     // 90
    0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, undefined, 0x017E, 0x0178,  // 98
};

using ByteTable = std::array<char32_t, 256>;

// One lookup per byte for the single-byte encodings.
constexpr ByteTable make_table(Encoding encoding) {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    char32_t c = char32_t(b);
    if (b >= 0x80 && encoding == Encoding::cp437) c = cp437_high[b - 0x80];
    if (b >= 0x80 && b < 0xA0 && encoding == Encoding::cp1252) c = cp1252_c1[b - 0x80];
    table[std::size_t(b)] = c;
  }
  return table;
}

constexpr ByteTable cp437_table = make_table(Encoding::cp437);
constexpr ByteTable cp1252_table = make_table(Encoding::cp1252);

// What a UTF-8 lead byte promises: the length of its sequence (0: the byte
// leads none) and the range its second byte must lie in, which is what
// rules out overlong forms, surrogates and code points past U+10FFFF.
struct Lead {
  unsigned char length;
  unsigned char low;
  unsigned char high;
};

constexpr Lead lead_of(unsigned char b) {
  if (b < 0x80) return {1, 0, 0};
  if (b < 0xC2) return {0, 0, 0};  // continuation bytes, overlong C0 C1
  if (b < 0xE0) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b < 0xF0) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b < 0xF4) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How a UTF-8 sequence at the start of some bytes reads.
struct Sequence {
  enum Kind { complete, cut, invalid } kind;
  std::size_t length;  // bytes of a complete sequence
  char32_t code_point;
};

Sequence read_sequence(const unsigned char* p, std::size_t n) {
  const Lead lead = lead_of(p[0]);
  if (lead.length == 0) return {Sequence::invalid, 0, 0};
  char32_t c = p[0] & (0x7Fu >> lead.length);
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i == n) return {Sequence::cut, 0, 0};
    const unsigned char low = i == 1 ? lead.low : 0x80;
    const unsigned char high = i == 1 ? lead.high : 0xBF;
    if (p[i] < low || p[i] > high) return {Sequence::invalid, 0, 0};
    c = c << 6 | (p[i] & 0x3Fu);
  }
  return {Sequence::complete, lead.length, c};
}

bool is_ascii_word(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, word_size);
  return (word & 0x8080808080808080ULL) == 0;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool is_ascii_letter(unsigned char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

// The letters of ISO 8859-1, which Windows-1252 shares: all of 0xC0..0xFF
// but the multiplication and division signs.
bool is_latin1_letter(unsigned char b) { return b >= 0xC0 && b != 0xD7 && b != 0xF7; }

// CP437's box drawing, shades and blocks.
bool is_box_drawing(unsigned char b) { return b >= 0xB0 && b <= 0xDF; }

// Windows-1252's quotes, dashes and ellipsis: what stands at a word's edge.
bool is_cp1252_mark(unsigned char b) {
  return b == 0x82 || b == 0x84 || b == 0x85 || b == 0x8B || b == 0x9B ||
         (b >= 0x91 && b <= 0x97);
}

// Windows-1252's apostrophe and dashes, which also stand between letters.
bool is_cp1252_joiner(unsigned char b) { return b == 0x92 || b == 0x96 || b == 0x97; }

// CP437 or Windows-1252 for a block that is not UTF-8, by what stands on
// either side of each byte above 127 (guess_encoding in encoding.h gives
// the rule). A block's edges count as line ends.
Encoding single_byte_guess(const unsigned char* p, std::size_t n) {
  std::size_t cp437 = 0;
  std::size_t cp1252 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = p[i];
    if (b < 0x80) continue;
    const unsigned char before = i == 0 ? '\n' : p[i - 1];
    const unsigned char after = i + 1 == n ? '\n' : p[i + 1];
    const bool letter_before = is_ascii_letter(before);
    const bool letter_after = is_ascii_letter(after);
    const bool box_run = is_box_drawing(b) && (is_box_drawing(before) || is_box_drawing(after));
    if (is_box_drawing(b) && (box_run ? !(letter_before && letter_after)
                                      : !letter_before && !letter_after)) {
      ++cp437;
    } else if (letter_before || letter_after) {
      if (is_latin1_letter(b)) {
        ++cp1252;
      } else if (letter_before && letter_after ? is_cp1252_joiner(b) : is_cp1252_mark(b)) {
        ++cp1252;
      } else if (b <= 0xA5 && b != 0xA0) {
        ++cp437;  // one of CP437's accented letters (0xA0 is also the no-break space)
      }
    } else if (is_cp1252_mark(b) || b == 0xA9) {
      ++cp1252;
    }
  }
  return cp437 > cp1252 ? Encoding::cp437 : Encoding::cp1252;
}

}  // namespace

std::optional<Encoding> encoding_named(std::string_view name) {
  struct Name {
    std::string_view name;
    Encoding encoding;
  };
  static constexpr Name names[] = {
      {"utf-8", Encoding::utf8},    {"utf8", Encoding::utf8},
      {"cp437", Encoding::cp437},   {"latin-1", Encoding::latin1},
      {"latin1", Encoding::latin1}, {"iso-8859-1", Encoding::latin1},
      {"cp1252", Encoding::cp1252}, {"windows-1252", Encoding::cp1252},
      {"ibm437", Encoding::cp437},
  };
  for (const Name& n : names) {
    if (same_ignoring_case(name, n.name)) return n.encoding;
  }
  return std::nullopt;
}

bool is_valid_utf8(std::string_view block, bool more_follows) {
  const auto* p = reinterpret_cast<const unsigned char*>(block.data());
  std::size_t n = block.size();
  while (n != 0) {
    if (n >= word_size && is_ascii_word(p)) {
      p += word_size;
      n -= word_size;
      continue;
    }
    const Sequence s = read_sequence(p, n);
    if (s.kind == Sequence::cut) return more_follows;
    if (s.kind == Sequence::invalid) return false;
    p += s.length;
    n -= s.length;
  }
  return true;
}

Encoding guess_encoding(std::string_view block, bool more_follows) {
  if (block.size() > guess_block) {
    block = block.substr(0, guess_block);
    more_follows = true;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(block.data());
  std::size_t n = block.size();
  std::size_t high = 0;         // bytes above 127
  std::size_t well_formed = 0;  // of those, the ones in well-formed sequences
  while (n != 0) {
    if (n >= word_size && is_ascii_word(p)) {
      p += word_size;
      n -= word_size;
      continue;
    }
    if (p[0] < 0x80) {
      ++p;
      --n;
      continue;
    }
    const Sequence s = read_sequence(p, n);
    // Every byte of a sequence, lead and continuations, is above 127; a
    // byte that leads none stands alone.
    std::size_t taken = 1;
    if (s.kind == Sequence::complete) taken = s.length;
    if (s.kind == Sequence::cut && more_follows) taken = n;
    if (s.kind == Sequence::complete || (s.kind == Sequence::cut && more_follows)) {
      well_formed += taken;
    }
    high += taken;
    p += taken;
    n -= taken;
  }
  if (high == 0 || well_formed * 20 >= high * 19) return Encoding::utf8;
  return single_byte_guess(reinterpret_cast<const unsigned char*>(block.data()), block.size());
}

std::string_view encoding_title(Encoding encoding) {
  switch (encoding) {
    case Encoding::utf8: return "UTF-8";
    case Encoding::cp437: return "CP437";
    case Encoding::latin1: return "Latin-1";
    case Encoding::cp1252: return "Windows-1252";
    case Encoding::bytes: break;
  }
  return "CP437";
}

Decoded decode_one(std::string_view bytes, Encoding encoding) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  switch (encoding) {
    case Encoding::utf8:
      if (const std::optional<Decoded> one = utf8_character(bytes)) return *one;
      return {cp437_table[p[0]], 1};
    case Encoding::latin1:
      return {p[0], 1};
    case Encoding::cp1252:
      return {cp1252_table[p[0]], 1};
    case Encoding::bytes:
    case Encoding::cp437:
      break;
  }
  return {cp437_table[p[0]], 1};
}

std::optional<Decoded> utf8_character(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (p[0] < 0x80) return Decoded{p[0], 1};
  const Sequence s = read_sequence(p, bytes.size());
  if (s.kind != Sequence::complete) return std::nullopt;
  return Decoded{s.code_point, s.length};
}

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
    return;
  }
  if (c < 0x800) {
    out += char(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
  }
  out += char(0x80 | (c & 0x3F));
}

std::size_t utf8_cut(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text.size();
  std::size_t end = limit;
  while (end > 0 && is_continuation(text[end])) --end;
  return end;
}

}  // namespace vellumix
