#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumix {

// How the bytes of a file read as characters.
//   bytes   one byte, one column, nothing decoded: the raw listing's default
//   utf8    UTF-8; a byte that does not start a valid sequence stands alone
//           as its CP437 character
//   cp437   the DOS code page (box drawing, blocks, Greek)
//   latin1  ISO 8859-1
//   cp1252  Windows Western
enum class Encoding { bytes, utf8, cp437, latin1, cp1252 };

// The encoding a --encoding value names, ignoring case: "utf-8" ("utf8"),
// "cp437", "latin-1" ("latin1", "iso-8859-1"), "cp1252"; nullopt otherwise.
std::optional<Encoding> encoding_named(std::string_view name);

// True when block is valid UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF). A sequence cut off by the end of the block counts as valid
// when more_follows, since the next block may complete it.
bool is_valid_utf8(std::string_view block, bool more_follows);

// How many bytes of a file decide its encoding when none is given: its
// first 64 KiB.
inline constexpr std::size_t guess_block = 64 * 1024;

// The encoding of a file with no --encoding, from its first bytes (only
// the first guess_block of block count; more_follows: the text goes on
// after block). UTF-8 when at least 95% of the bytes above 127 belong to
// well-formed UTF-8 sequences, or when there is no byte above 127 at all
// (ASCII is UTF-8, and a UTF-8 character further on then reads right). So
// a few stray bytes among a file's UTF-8 characters leave it UTF-8 (each
// then shows alone as its CP437 character). A sequence cut off by the end
// of the block counts as well-formed when more follows.
//
// Any other file is a single-byte one, and its bytes above 127 choose
// between CP437 and Windows-1252 by where they stand:
//   - for Windows-1252: a Latin-1 letter (0xC0..0xFF but the signs 0xD7,
//     0xF7) next to an ASCII letter (r\xE9f\xE9rence, Engendr\xE9); its
//     apostrophe and dashes between letters (don\x92t); its quotes, dashes
//     and ellipsis at a word's edge or among blanks (\x93word\x94); the
//     copyright sign alone;
//   - for CP437: its box and block drawing bytes (0xB0..0xDF) in a run of
//     two or more or standing alone among blanks, punctuation and line
//     ends (\xC9\xCD\xBB, | \xB3 |); one of its accented letters (0x80..0xA5)
//     next to an ASCII letter where Windows-1252 has a sign or nothing
//     (\x81ber, sch\x94n).
// CP437 when its points outnumber Windows-1252's, else Windows-1252, the
// usual encoding of a text file that is not UTF-8 today.
//   "\xE2\x80\x98installed\xE2\x80\x99" x 20, "\xE9"  -> utf8
//   "int main(void);" (no byte above 127)          -> utf8
//   "\xC9\xCD\xCD\xBB" (box drawing)                 -> cp437
//   "r\xE9f\xE9rence"                               -> cp1252
Encoding guess_encoding(std::string_view block, bool more_follows);

// One character read from the start of bytes (which must not be empty).
struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes taken, at least 1
};

// What a message calls an encoding the program chose ("UTF-8", "CP437",
// "Windows-1252", "Latin-1"), a name --encoding also takes.
std::string_view encoding_title(Encoding encoding);

// Decodes the first character of bytes. bytes reads as cp437.
Decoded decode_one(std::string_view bytes, Encoding encoding);

// The character of the valid UTF-8 sequence at the start of bytes (which
// must not be empty), by the rules is_valid_utf8 checks; nullopt when no
// whole one starts there (a byte that leads none, a broken sequence, or one
// cut off by the end of bytes).
std::optional<Decoded> utf8_character(std::string_view bytes);

// Appends the UTF-8 form of c, a scalar value (at most U+10FFFF, no
// surrogate), to out.
void append_utf8(char32_t c, std::string& out);

// Where valid UTF-8 text cut to at most limit bytes ends without splitting
// a character: limit itself, or the start of the character it falls in.
std::size_t utf8_cut(std::string_view text, std::size_t limit);

}  // namespace vellumix
