#pragma once

// Private to the lexer's sources: how the one int the lexer carries from
// line to line is laid out, and how each kind of state is made.

#include <cstddef>

namespace vellumix::syntax {

// The state carried from line to line, in one non-negative int:
//   bits 0-3   what goes on: one of Kind
//   in_span    bits 4-7 the span's index, bits 8-15 its bracket level or
//              nesting depth
//   in_raw     bits 8-12 the raw string's tag length, bits 16-27 its hash
//   in_tag     bits 4-5 the quote of an attribute value going on (0 none,
//              1 '"', 2 '\'')
//   in_hunk    bits 4-16 the hunk's old lines still to come, 17-29 new ones
//   in_heredoc bit 4 set when the end line may be indented, bits 8-12 the
//              end word's length, bits 16-27 its hash
//   CSS keeps its depth in braces in bits 28-30 beside any of these.
enum Kind : int {
  normal = 0,
  in_span = 1,
  in_preprocessor = 2,
  in_tag = 3,
  in_hunk = 4,
  in_raw = 5,
  in_heredoc = 6,
  in_text = 7,  // HTML's script or style text, bits 4-5: 1 script, 2 style
  in_quote = 8,  // Perl's q{} s///, Ruby's %w[]: bits 4-11 the close byte,
                 // 12-13 the parts still to come after this one, 14-21 the
                 // depth in brackets
  in_block = 9,  // YAML's block scalar: bits 4-11 the indentation its lines
                 // go beyond
};

constexpr int kind_mask = 0xF;
constexpr int brace_shift = 28;
constexpr int max_braces = 7;
constexpr int hunk_limit = (1 << 13) - 1;
constexpr std::size_t max_raw_tag = 16;
constexpr std::size_t max_heredoc_word = 24;
constexpr int max_level = 255;

constexpr int span_state(std::size_t index, int level) {
  return in_span | static_cast<int>(index) << 4 | level << 8;
}
constexpr int raw_state(std::size_t length, int hash) {
  return in_raw | static_cast<int>(length) << 8 | hash << 16;
}
constexpr int heredoc_state(bool indented, std::size_t length, int hash) {
  return in_heredoc | (indented ? 1 : 0) << 4 | static_cast<int>(length) << 8 | hash << 16;
}
constexpr int tag_state(int quote, int raw) { return in_tag | quote << 4 | raw << 6; }
constexpr int max_quote_depth = 255;
constexpr int quote_state(unsigned char close, int parts_left, int depth) {
  return in_quote | close << 4 | parts_left << 12 | depth << 14;
}
constexpr int max_block_indent = 255;
constexpr int block_state(std::size_t indent) { return in_block | static_cast<int>(indent) << 4; }
constexpr int hunk_state(int old_lines, int new_lines) {
  return in_hunk | old_lines << 4 | new_lines << 17;
}

// A short hash of a raw string's tag or a heredoc's end word, kept in the
// state so the close can be recognised on a later line.
inline int tag_hash(const unsigned char* tag, std::size_t length) {
  unsigned hash = 0;
  for (std::size_t i = 0; i < length; ++i) hash = (hash * 31u + tag[i]) & 0xFFFu;
  return static_cast<int>(hash);
}

}  // namespace vellumix::syntax
