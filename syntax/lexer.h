#pragma once

#include <cstddef>
#include <string_view>

#include "syntax/language.h"
#include "syntax/token_class.h"

namespace vellumix::syntax {

// Classes the bytes of a file's lines, one line at a time, carrying one
// int of state from line to line: an open block comment or string (with
// its nesting depth or bracket level), a preprocessor line continued by a
// backslash, an HTML tag whose attributes go on, the lines left in a diff's
// hunk, a heredoc, a part of Perl's s{}{} or Ruby's %w[], a YAML block
// scalar (syntax/lexer_state.h has the layout). So a comment opened on one page goes on across the page break. It
// holds nothing of the file, allocates nothing, and costs one pass over
// the bytes. Bytes from 0x80 up (UTF-8 or CP437 text) never begin a token:
// inside words they are part of the word, elsewhere plain.
//
// Lines arrive without their line end, tabs already expanded to blanks and
// any line-number prefix taken off.
class Lexer {
 public:
  // Lines longer than this are classed plain (and the state is kept as it
  // was), so a pathological line costs nothing.
  static constexpr std::size_t max_line = 2048;

  // nullptr: every byte plain.
  explicit Lexer(const Language* language) : language_(language) {}

  // Writes one class a byte of `line` to out[0 .. line.size()).
  void classify(std::string_view line, TokenClass* out);

  // The start of a file.
  void reset() { state_ = 0; }

  // What goes on from the last line into the next; 0 at the start of a
  // file and wherever nothing goes on.
  int state() const { return state_; }

 private:
  const Language* language_;
  int state_ = 0;
};

// Whether `state` is one the lexer of `language` can leave behind: for
// checks of the lexer itself.
bool state_is_valid(const Language* language, int state);

}  // namespace vellumix::syntax
