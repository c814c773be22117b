#pragma once

// Private to the lexer's sources: one line's work. The common rules (spans,
// words, numbers, preprocessor lines, heredocs, raw strings) are in
// lexer.cc, the rarer quoting forms (Perl's, Ruby's, regular expressions,
// what stands within a shell's or a template's string) in quote_rules.cc,
// the markup languages' in markup_rules.cc, and the rules of the languages
// read line by line (diff, ini, TOML, YAML, make) in line_rules.cc.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "syntax/language.h"
#include "syntax/lexer_state.h"
#include "syntax/token_class.h"

namespace vellumix::syntax {

// One line's work: the bytes, where their classes go, and what the line
// leaves for the next. The common rules are in lexer.cc, in a class of its
// own derived from this one that the compiler may shape freely (the lexer's
// speed depends on it); what the shapes' rules need of them is declared
// here.
class Pass {
 protected:
  Pass(const Language& language, const unsigned char* bytes, std::size_t size, TokenClass* out)
      : lang_(language), s_(bytes), n_(size), out_(out) {}

  // An empty line may come with no buffer at all: nothing is written then.
  void mark(std::size_t from, std::size_t to, TokenClass type) {
    if (to > from) std::memset(out_ + from, static_cast<int>(type), to - from);
  }
  bool at(std::size_t i, std::string_view text) const {
    if (i > n_ || n_ - i < text.size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (s_[i + k] != static_cast<unsigned char>(text[k])) return false;
    }
    return true;
  }
  std::uint8_t flags(std::size_t i) const { return i < n_ ? lang_.bytes[s_[i]] : 0; }
  std::size_t word_end(std::size_t i) const {
    while (i < n_ && (lang_.bytes[s_[i]] & byte_word_part)) ++i;
    return i;
  }
  std::size_t skip_blanks(std::size_t i) const {
    while (i < n_ && (lang_.bytes[s_[i]] & byte_space)) ++i;
    return i;
  }

  // Of the common rules (lexer.cc): a span or another token beginning at
  // i, and a span's text up to its close.
  std::size_t opened(std::size_t i);
  std::size_t open_length(const Span& span, std::size_t i, int& level) const;
  std::size_t run_span(std::size_t from, std::size_t j, std::size_t index, int level);

  // The rarer quoting forms (quote_rules.cc).
  std::size_t quote_operator(std::size_t i, std::size_t j);
  std::size_t percent_literal(std::size_t i);
  std::size_t run_quote(std::size_t from, std::size_t j, unsigned char close, int parts_left,
                        int depth);
  std::size_t quote_line(int state);
  std::size_t regex_at(std::size_t i);
  std::size_t dollar_end(std::size_t i) const;
  std::size_t within_string(const Span& span, std::size_t& from, std::size_t j);
  std::size_t hole_end(std::size_t i) const;
  bool closes_open_string() const;

  // The line languages' rules (line_rules.cc).
  std::size_t ini_start();
  std::size_t yaml_start();
  std::size_t yaml_value(std::size_t i, std::size_t parent);
  bool yaml_number(std::size_t i, std::size_t end) const;
  bool yaml_block_line(int state);
  std::size_t make_start();
  int diff_line(int state);

  // The markup languages' rules (markup_rules.cc).
  int markup_line(int state);
  std::size_t tag(std::size_t i, int quote);
  std::size_t raw_text(std::size_t i);
  std::size_t attribute_value(std::size_t from, std::size_t j, int quote);

  const Language& lang_;
  const unsigned char* s_;
  std::size_t n_;
  TokenClass* out_;
  std::size_t first_ = 0;  // the line's first non-blank
  int braces_ = 0;         // CSS: the depth in rule blocks
  int next_ = normal;      // what goes on into the next line
  int heredoc_ = normal;   // a heredoc begun on this line, for the next
  int raw_ = 0;            // HTML: the tag being read opens script (1) or style (2)
  // The last token could end a value: a '/' after it divides (JS, Perl).
  bool value_before_ = false;
};

// Whether a quoted part's close, as the state keeps it, is one a part can
// have (0: between the parts of s{}{}).
bool quote_close_is_valid(unsigned char close);

}  // namespace vellumix::syntax
