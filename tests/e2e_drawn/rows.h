#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/utf8.h"

namespace drawn {

// The rows a drawn sheet should show, made here from the raw listing of the
// same run: the raw bytes cut into pages and rows, then read as characters
// the way the drawn pages read them.

enum class Encoding { utf8, cp437, latin1, cp1252 };

// The pages of a raw listing (CR LF rows, a form feed after each page),
// each as its rows without their line ends. A form feed inside a row stays
// in the row: only one right after a row's CR LF that is followed by the
// next page's title row, or by the end, closes a page.
std::vector<std::vector<std::string>> raw_pages(const std::string& listing);

// The characters of a raw row. UTF-8: every valid sequence is its
// character, any other byte its CP437 character. The others one byte, one
// character. A control byte (below 32, and 127) becomes its Control
// Picture, U+2400 + byte (U+2421 for DEL).
std::u32string decode(std::string_view bytes, Encoding encoding);

// The CP437 character of one byte (ASCII below 128).
char32_t cp437(unsigned char byte);

// East Asian wide characters, which take two cells.
bool is_wide(char32_t c);

using vellumix::testing::utf8;
std::u32string from_utf8(std::string_view text);  // valid UTF-8 only

std::string rstrip(std::string text);

// "Printed on MM/DD/YY at HH:MM:SS", the second row of every header.
bool is_stamp_row(const std::string& row);

// The digit ruler of a header: "1234567890" repeated to `width` digits.
std::string digit_ruler(int width);

}  // namespace drawn
