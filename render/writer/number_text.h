#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace vellumix {

// Appends v with at most `decimals` (0..6) digits after the point and no
// trailing zeros, as PDF and PostScript read numbers: "12", "-0.5",
// "595.276". No locale, no printf: documents write numbers by the
// thousand.
// Out is a std::string or any text that takes a char by +=.
template <class Text>
inline void append_number(Text& out, double v, int decimals = 3) {
  static constexpr std::int64_t scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  std::int64_t n = std::llround(v * double(scale[decimals]));
  if (n < 0) {
    out += '-';
    n = -n;
  }
  std::int64_t whole = n / scale[decimals];
  std::int64_t part = n % scale[decimals];
  char digits[24];
  int length = 0;
  do {
    digits[length++] = char('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  while (length > 0) out += digits[--length];
  if (part == 0) return;
  int places = decimals;
  while (part % 10 == 0) {
    part /= 10;
    --places;
  }
  out += '.';
  for (int i = places - 1; i >= 0; --i) {
    std::int64_t digit = part;
    for (int j = 0; j < i; ++j) digit /= 10;
    out += char('0' + digit % 10);
  }
}

template <class Text>
inline void append_integer(Text& out, std::uint64_t n) {
  char digits[24];
  int length = 0;
  do {
    digits[length++] = char('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (length > 0) out += digits[--length];
}

}  // namespace vellumix
