#pragma once

#include <cstdint>

namespace vellumix {

// Writes value in decimal with at least min_digits digits (leading zeros)
// at out and returns the end. Never wraps: every digit of a 64-bit value
// is written. out needs room for 20 digits or min_digits, whichever is more.
inline char* format_decimal(std::uint64_t value, int min_digits, char* out) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = count; i < min_digits; ++i) *out++ = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

}  // namespace vellumix
