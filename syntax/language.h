#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syntax/keywords.h"
#include "syntax/token_class.h"

namespace vellumix::syntax {

// A language as data: what its words, comments, strings, numbers and line
// starts look like. Each language is one constant of this type
// (languages.cc); the one lexer (lexer.h) reads them all. Build one with
// the fields set and pass it through finished(), which fills in the byte
// table the lexer scans by.

// A stretch of a line between an opening and a closing text, drawn in one
// class: block and line comments, strings and character literals, and in
// some languages preprocessor pieces such as $(VAR) or {$IFDEF}.
struct Span {
  std::string_view open;
  // Empty: the span goes to the end of the line (a line comment).
  std::string_view close;
  TokenClass type = TokenClass::string;
  // A byte that makes the next byte part of the span (a backslash).
  char escape = 0;
  // Goes on over line ends until its close.
  bool lines = false;
  // Goes on to the next line only when the line ends in the escape byte
  // (a C string or a #define continued by a backslash).
  bool backslash_lines = false;
  // The close written twice stands for itself: 'it''s' in SQL or Pascal.
  bool doubled = false;
  // Opens again inside itself, each open needing its own close.
  bool nests = false;
  // Opens only at the first byte of a line (Perl's =pod, Ruby's =begin).
  bool line_start = false;
  // Opens only as the first non-blank of a line (';' in ini files).
  bool first_word = false;
  // Opens only where a word may begin: not right after a letter, digit,
  // '_', '$', '{' or backslash ('#' in a shell: "$#" and "a#b" are none).
  bool word_start = false;
  // The open must be followed by a letter (Perl's "=head1", not "= 1").
  bool then_letter = false;
  // A character literal: one character or one escape and the close; any
  // other quote is left plain (a Rust lifetime 'a, an apostrophe).
  bool char_literal = false;
  // A string followed by ':' is a key, drawn as a keyword (JSON, YAML).
  bool key_if_colon = false;
  // $name, $1 and ${...} inside are drawn as preprocessor (a shell's
  // double quotes).
  bool interpolates = false;
  // ${...} inside is code, drawn plain up to its '}' on the same line,
  // where a quote does not close the span (JS's template strings).
  bool holes = false;
  // Opens with `open`, any number of `level` bytes, then `level_open`;
  // closes with `level_close`, as many `level` bytes, then `level_end`
  // (when not 0): Lua's [==[ ]==], CMake's #[[ ]], Rust's r#" "#.
  char level = 0;
  char level_open = 0;
  char level_close = 0;
  char level_end = 0;
};

// The languages whose lines need more than spans and words; the lexer
// adds these rules to the common ones.
enum class Shape : std::uint8_t {
  code,
  markup,  // HTML and XML: tags, attributes, comments, entities
  css,     // property names within braces
  diff,    // whole lines added, removed and headings
  ini,     // [sections], keys before '='
  toml,    // as ini, with TOML's strings and comments
  yaml,    // keys before ':', document markers, directives
  make,    // targets before ':', directives first on a line
};

// What a byte may begin, in Language::bytes.
enum ByteFlag : std::uint8_t {
  byte_space = 1,
  byte_word = 2,       // begins a word
  byte_word_part = 4,  // goes on in a word
  byte_digit = 8,
  byte_opens = 16,     // may begin a span or another token of the language
  byte_hex = 32,
};

constexpr std::size_t max_spans = 12;

struct Language {
  std::string_view name;
  Shape shape = Shape::code;
  // Drawn as keywords.
  Keywords keywords;
  // Drawn as preprocessor (assembler directives).
  Keywords directives;
  std::array<Span, max_spans> spans{};
  std::size_t span_count = 0;
  // Bytes that go on in a word besides letters, digits, '_' and any byte
  // from 0x80 up; and bytes that may also begin one.
  std::string_view word_extra;
  std::string_view word_start_extra;
  // Letters a string's open may follow as part of the string: u8"", L'x',
  // r'', b"", f"".
  std::string_view string_prefixes;
  // Bytes that begin a number when a hex digit follows: Pascal's $FF.
  std::string_view number_prefixes;
  // Bytes taken inside a number when a digit follows: TOML's dates.
  std::string_view number_extra;
  // First non-blank of a line, it makes the line a preprocessor line,
  // continued onto the next by a backslash at its end.
  char preprocessor = 0;
  // Before a word, it makes the word preprocessor: @Override, @media.
  char annotation = 0;
  // C++: 1'000'000 is one number.
  bool quote_digit_separators = false;
  // C++: R"tag(...)tag" raw strings, after any of string_prefixes.
  bool raw_strings = false;
  // Keywords count only as the first word of a line (make's ifeq, else).
  bool keywords_first_word = false;
  // A word followed by '(' is a keyword (CMake's commands).
  bool calls_are_keywords = false;
  // A word in dots is looked up as a keyword: Fortran's .and., .true.
  bool dot_words = false;
  // A word beginning with '.' is a directive (assembler's .text).
  bool dot_directives = false;
  // Fortran's fixed form: 'C', 'c', '*' or '!' in column 1 comments out
  // the line.
  bool column_one_comments = false;
  // $name, $1, $@ and ${...} are preprocessor (shells, make, Perl).
  bool dollar_variables = false;
  // The bytes after '$' that make a variable of their own ($@, $?, $#).
  std::string_view dollar_specials = "@<^*?%+|$#!-";
  // <<END (and <<-END, <<~END, <<'END', <<"END"): the lines after this
  // one, up to a line that is END, are a string (shells, Perl, Ruby).
  bool heredocs = false;
  // A shell's "<< END", blanks before the word (elsewhere only before a
  // quoted word: Perl's << "END").
  bool heredoc_blank_word = false;
  // Outside any span it makes the next byte plain: a shell's \' and \".
  char escape_outside = 0;
  // Keywords only as whole words of a shell command line: not within
  // --function, */printf or a=b.
  bool shell_words = false;
  // A word after '.' or "->" is a member's name, never a keyword.
  bool member_access = false;
  // '/' where a value cannot stand (after an operator, '(' or ',', a
  // keyword, at a line's start) opens a regular expression up to its
  // unescaped '/' on the same line (JS, TS, Perl, Ruby).
  bool regex_literals = false;
  // Perl's q qq qw qr m s tr y with any delimiters, brackets nesting.
  bool quote_operators = false;
  // Ruby's %q() %Q[] %w[] %i[] %r{} %x() and %() with any delimiters.
  bool percent_literals = false;
  // A line whose first word is one of these ends a string going on from
  // the line before: a shell's fi, done and esac (a quote left open).
  Keywords closing_words;
  std::array<std::uint8_t, 256> bytes{};
};

constexpr bool ascii_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool contains_byte(std::string_view set, unsigned char c) {
  for (char s : set) {
    if (static_cast<unsigned char>(s) == c) return true;
  }
  return false;
}

// The language with its byte table filled in from its fields.
constexpr Language finished(Language language) {
  for (unsigned c = 0; c < 256; ++c) {
    std::uint8_t flags = 0;
    auto byte = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r') flags |= byte_space;
    bool letter = ascii_letter(byte) || c == '_' || c >= 0x80;
    if (letter || contains_byte(language.word_start_extra, byte)) flags |= byte_word;
    if (letter || (c >= '0' && c <= '9') || contains_byte(language.word_extra, byte) ||
        contains_byte(language.word_start_extra, byte)) {
      flags |= byte_word_part;
    }
    if (c >= '0' && c <= '9') flags |= byte_digit;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) {
      flags |= byte_hex;
    }
    bool opens = contains_byte(language.number_prefixes, byte) ||
                 (language.preprocessor != 0 && byte == static_cast<unsigned char>(language.preprocessor)) ||
                 (language.annotation != 0 && byte == static_cast<unsigned char>(language.annotation)) ||
                 (language.dollar_variables && c == '$') || (language.dot_words && c == '.') ||
                 (language.dot_directives && c == '.') || (language.heredocs && c == '<') ||
                 (language.escape_outside != 0 && byte == static_cast<unsigned char>(language.escape_outside)) ||
                 (language.regex_literals && c == '/') || (language.percent_literals && c == '%');
    for (std::size_t s = 0; s < language.span_count; ++s) {
      if (!language.spans[s].open.empty() &&
          static_cast<unsigned char>(language.spans[s].open[0]) == byte) {
        opens = true;
      }
    }
    if (opens) flags |= byte_opens;
    language.bytes[c] = flags;
  }
  return language;
}

}  // namespace vellumix::syntax
