#include "pages/row_syntax.h"

#include <algorithm>

#include "syntax/languages.h"
#include "text/byte_order_mark.h"

namespace vellumix {

void RowSyntax::begin_file(std::string_view name) {
  const syntax::Language* language = nullptr;
  language_pending_ = false;
  if (highlight_.mode == Highlight::Mode::language) {
    language = highlight_.language;
  } else if (highlight_.mode == Highlight::Mode::automatic) {
    language = syntax::language_for_name(name);
    language_pending_ = syntax::language_needs_first_line(name);
    if (language_pending_) name_.assign(name.data(), name.size());
  }
  lexer_ = syntax::Lexer(language);
  highlighted_ = language != nullptr;
}

void RowSyntax::settle_language(std::string_view first_line) {
  language_pending_ = false;
  if (first_line.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
    first_line.remove_prefix(utf8_byte_order_mark.size());
  }
  const syntax::Language* language = syntax::language_for_file(name_, first_line);
  lexer_ = syntax::Lexer(language);
  highlighted_ = language != nullptr;
}

static_assert(whole_line_piece > syntax::Lexer::max_line,
              "a line the lexer classes comes in one piece");

bool RowSyntax::classify(std::string_view row, const RowFacts& facts) {
  starts_in_use_ = false;
  if (facts.continues) return false;
  const bool first_line = facts.line == 1;
  std::size_t text_at = std::min(facts.text_start, row.size());
  std::string_view text = row.substr(text_at);
  if (language_pending_) settle_language(text);
  if (!highlighted_) return false;
  if (classes_.size() <= row.size()) classes_.resize(row.size() + 1);
  std::fill(classes_.begin(), classes_.begin() + long(text_at), syntax::TokenClass::plain);
  if (first_line && text.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
    std::fill_n(classes_.begin() + long(text_at), utf8_byte_order_mark.size(),
                syntax::TokenClass::plain);
    text_at += utf8_byte_order_mark.size();
    text.remove_prefix(utf8_byte_order_mark.size());
  }
  lexer_.classify(text, classes_.data() + text_at);
  return true;
}

bool RowSyntax::follow(std::string_view line, bool continues) {
  if (continues) return false;
  if (language_pending_) settle_language(line);
  if (!highlighted_) return false;
  // Never empty, so the lexer always has somewhere to write.
  if (classes_.size() <= line.size()) classes_.resize(line.size() + 1);
  lexer_.classify(line, classes_.data());
  return true;
}

std::uint32_t* RowSyntax::cell_starts(std::size_t size) {
  if (starts_.size() < size) starts_.resize(size);
  starts_in_use_ = true;
  return starts_.data();
}

}  // namespace vellumix
