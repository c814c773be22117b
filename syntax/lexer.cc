#include "syntax/lexer.h"

#include <cstdint>
#include <cstring>

#include "syntax/pass.h"

namespace vellumix::syntax {

namespace {

// The common rules: spans, words, numbers, preprocessor lines, heredocs and
// raw strings, and the line's beginning.
class CommonPass : public Pass {
 public:
  CommonPass(const Language& language, const unsigned char* bytes, std::size_t size,
             TokenClass* out)
      : Pass(language, bytes, size, out) {}

  int run(int state);

  std::size_t opened(std::size_t i);
  std::size_t open_length(const Span& span, std::size_t i, int& level) const;
  std::size_t run_span(std::size_t from, std::size_t j, std::size_t index, int level);

 private:
  std::size_t line_start();
  void code(std::size_t i);
  bool char_literal_at(std::size_t j, const Span& span) const;
  std::size_t raw_open(std::size_t from, std::size_t quote);
  std::size_t run_raw(std::size_t from, std::size_t j, std::size_t length, int hash);
  std::size_t heredoc_open(std::size_t i);
  void heredoc_line(int state);
  std::size_t word(std::size_t i);
  bool keyword_here(std::size_t i, std::size_t j) const;
  std::size_t number(std::size_t i);
  void preprocessor_line(std::size_t i);
  bool column_one_comment() const;
};

int CommonPass::run(int state) {
  mark(0, n_, TokenClass::plain);
  if (lang_.shape == Shape::diff) return diff_line(state);
  first_ = skip_blanks(0);
  if (lang_.shape == Shape::markup) return markup_line(state);
  bool css = lang_.shape == Shape::css;
  if (css) braces_ = (state >> brace_shift) & max_braces;
  state &= ~(max_braces << brace_shift);

  std::size_t i = 0;
  if ((state & kind_mask) == in_span && lang_.closing_words.count != 0 && closes_open_string()) {
    state = normal;
  }
  switch (state & kind_mask) {
    case in_span:
      i = run_span(0, 0, static_cast<std::size_t>((state >> 4) & 0xF), (state >> 8) & 0xFF);
      break;
    case in_quote:
      i = quote_line(state);
      break;
    case in_block:
      if (yaml_block_line(state)) return next_;
      i = line_start();
      break;
    case in_raw:
      i = run_raw(0, 0, static_cast<std::size_t>((state >> 8) & 0x1F), (state >> 16) & 0xFFF);
      break;
    case in_preprocessor:
      preprocessor_line(0);
      i = n_;
      break;
    case in_heredoc:
      heredoc_line(state);
      return next_;
    default:
      i = line_start();
      break;
  }
  if (next_ == normal) code(i);
  if (next_ == normal) next_ = heredoc_;
  return css ? next_ | braces_ << brace_shift : next_;
}

// The rules of a line's beginning, for a line that begins outside any
// span; gives where the common rules go on.
std::size_t CommonPass::line_start() {
  if (first_ == n_) return n_;
  if (lang_.column_one_comments && column_one_comment()) {
    mark(0, n_, TokenClass::comment);
    return n_;
  }
  if (lang_.preprocessor != 0 && s_[first_] == static_cast<unsigned char>(lang_.preprocessor)) {
    preprocessor_line(first_);
    return n_;
  }
  switch (lang_.shape) {
    case Shape::ini:
    case Shape::toml:
      return ini_start();
    case Shape::yaml:
      return yaml_start();
    case Shape::make:
      return make_start();
    default:
      return first_;
  }
}

void CommonPass::code(std::size_t i) {
  bool css = lang_.shape == Shape::css;
  while (i < n_) {
    unsigned char c = s_[i];
    std::uint8_t f = lang_.bytes[c];
    if (f & byte_space) {
      ++i;
      continue;
    }
    if (f & byte_opens) {
      std::size_t end = opened(i);
      if (end != 0) {
        i = end;
        continue;
      }
    }
    if ((f & byte_digit) || (c == '.' && (flags(i + 1) & byte_digit))) {
      i = number(i);
      value_before_ = lang_.regex_literals;
      continue;
    }
    if (f & byte_word) {
      i = word(i);
      continue;
    }
    if (css) {
      if (c == '{' && braces_ < max_braces) ++braces_;
      if (c == '}' && braces_ > 0) --braces_;
    }
    if (lang_.regex_literals) value_before_ = c == ')' || c == ']';
    ++i;
  }
}

// A span or another token the language begins with the byte at i; gives
// the index after it, or 0 when none begins there.
std::size_t CommonPass::opened(std::size_t i) {
  unsigned char c = s_[i];
  if (lang_.escape_outside != 0 && c == static_cast<unsigned char>(lang_.escape_outside)) {
    value_before_ = true;
    return i + 2 < n_ ? i + 2 : n_;
  }
  for (std::size_t k = 0; k < lang_.span_count; ++k) {
    const Span& span = lang_.spans[k];
    if (span.open.empty() || static_cast<unsigned char>(span.open[0]) != c) continue;
    int level = 0;
    std::size_t length = open_length(span, i, level);
    if (length != 0) {
      std::size_t end = run_span(i, i + length, k, level);
      if (span.type != TokenClass::comment) value_before_ = true;
      return end;
    }
  }
  if (c == '/' && lang_.regex_literals && !value_before_) return regex_at(i);
  if (c == '%' && lang_.percent_literals && !value_before_) return percent_literal(i);
  if (lang_.annotation != 0 && c == static_cast<unsigned char>(lang_.annotation) &&
      (flags(i + 1) & byte_word)) {
    std::size_t end = word_end(i + 1);
    mark(i, end, TokenClass::preprocessor);
    return end;
  }
  if (lang_.dollar_variables && c == '$') {
    std::size_t end = dollar_end(i);
    if (end != 0) {
      mark(i, end, TokenClass::preprocessor);
      value_before_ = true;
      return end;
    }
  }
  if (contains_byte(lang_.number_prefixes, c) && (flags(i + 1) & byte_hex) &&
      (lang_.shape != Shape::css || braces_ > 0)) {
    std::size_t end = word_end(i + 1);
    mark(i, end, TokenClass::number);
    return end;
  }
  if (c == '.' && lang_.dot_words) {
    std::size_t end = i + 1;
    while (end < n_ && ascii_letter(s_[end])) ++end;
    if (end > i + 1 && end < n_ && s_[end] == '.') {
      ++end;
      if (lang_.keywords.contains(s_ + i, end - i)) mark(i, end, TokenClass::keyword);
      return end;
    }
  }
  if (c == '<' && lang_.heredocs) return heredoc_open(i);
  if (c == '.' && lang_.dot_directives && i + 1 < n_ && ascii_letter(s_[i + 1])) {
    std::size_t end = word_end(i + 1);
    mark(i, end, TokenClass::preprocessor);
    return end;
  }
  return 0;
}

// How long the span's open is at i (with its level bytes), or 0 when it
// does not open there.
std::size_t CommonPass::open_length(const Span& span, std::size_t i, int& level) const {
  if (!at(i, span.open)) return 0;
  if (span.line_start && i != 0) return 0;
  if (span.first_word && i != first_) return 0;
  if (span.word_start && i > 0) {
    unsigned char before = s_[i - 1];
    if ((lang_.bytes[before] & byte_word_part) || before == '$' || before == '{' || before == '\\') {
      return 0;
    }
  }
  std::size_t j = i + span.open.size();
  if (span.then_letter && !(j < n_ && ascii_letter(s_[j]))) return 0;
  if (span.level != 0) {
    int count = 0;
    while (j < n_ && s_[j] == static_cast<unsigned char>(span.level) && count < max_level) {
      ++j;
      ++count;
    }
    if (j >= n_ || s_[j] != static_cast<unsigned char>(span.level_open)) return 0;
    ++j;
    level = count;
  }
  if (span.char_literal && !char_literal_at(j, span)) return 0;
  return j - i;
}

// One character, or one escape, and then the close.
bool CommonPass::char_literal_at(std::size_t j, const Span& span) const {
  if (j >= n_) return false;
  if (span.escape != 0 && s_[j] == static_cast<unsigned char>(span.escape)) {
    // \n, \x41, \u{1F600}: the close within a few bytes.
    for (std::size_t e = j + 2; e < n_ && e <= j + 12; ++e) {
      if (at(e, span.close)) return true;
    }
    return false;
  }
  if (at(j, span.close)) return false;
  std::size_t e = j + 1;
  if (s_[j] >= 0xC0) {
    while (e < n_ && e < j + 4 && (s_[e] & 0xC0) == 0x80) ++e;
  }
  return at(e, span.close);
}

// Classes from `from` to the span's close, looked for from j; gives the
// index after the close, or the line's end with the state to go on.
std::size_t CommonPass::run_span(std::size_t from, std::size_t j, std::size_t index, int level) {
  const Span& span = lang_.spans[index];
  if (span.close.empty() && span.level == 0) {
    mark(from, n_, span.type);
    return n_;
  }
  int depth = span.nests ? level : 0;
  auto escape = static_cast<unsigned char>(span.escape);
  // The bytes that may matter; the others are passed over at once.
  auto close_first = static_cast<unsigned char>(span.level != 0 ? span.level_close : span.close[0]);
  // (A span that interpolates never nests: its '$' takes the open's place.)
  auto open_first = static_cast<unsigned char>(span.nests                          ? span.open[0]
                                               : span.interpolates || span.holes ? '$'
                                                                                 : close_first);
  while (j < n_) {
    unsigned char c = s_[j];
    if (c != close_first && c != open_first && (escape == 0 || c != escape)) {
      ++j;
      continue;
    }
    if (escape != 0 && c == escape) {
      j += 2;
      continue;
    }
    if (c == '$' && (span.holes || span.interpolates)) {
      j = within_string(span, from, j);
      continue;
    }
    if (span.level != 0) {
      if (c == static_cast<unsigned char>(span.level_close)) {
        std::size_t e = j + 1;
        int count = 0;
        while (e < n_ && count < level && s_[e] == static_cast<unsigned char>(span.level)) {
          ++e;
          ++count;
        }
        if (count == level &&
            (span.level_end == 0 || (e < n_ && s_[e] == static_cast<unsigned char>(span.level_end)))) {
          if (span.level_end != 0) ++e;
          mark(from, e, span.type);
          return e;
        }
      }
      ++j;
      continue;
    }
    if (span.nests && at(j, span.open)) {
      if (depth < max_level) ++depth;
      j += span.open.size();
      continue;
    }
    if (at(j, span.close)) {
      std::size_t e = j + span.close.size();
      if (span.doubled && at(e, span.close)) {
        j = e + span.close.size();
        continue;
      }
      if (depth > 0) {
        --depth;
        j = e;
        continue;
      }
      TokenClass type = span.type;
      if (span.key_if_colon) {
        std::size_t after = skip_blanks(e);
        if (after < n_ && s_[after] == ':') type = TokenClass::keyword;
      }
      mark(from, e, type);
      return e;
    }
    ++j;
  }
  mark(from, n_, span.type);
  bool escaped_end = j > n_;
  if (span.lines || (span.backslash_lines && escaped_end)) {
    next_ = span_state(index, span.nests ? depth : level);
  }
  return n_;
}

// C++'s R"tag(...)tag" from its quote; 0 when the tag is not one.
std::size_t CommonPass::raw_open(std::size_t from, std::size_t quote) {
  std::size_t start = quote + 1;
  std::size_t j = start;
  while (j < n_ && s_[j] != '(') {
    unsigned char c = s_[j];
    if (c <= ' ' || c >= 0x7F || c == ')' || c == '\\' || c == '"' || j - start >= max_raw_tag) {
      return 0;
    }
    ++j;
  }
  if (j >= n_) return 0;
  std::size_t length = j - start;
  return run_raw(from, j + 1, length, tag_hash(s_ + start, length));
}

std::size_t CommonPass::run_raw(std::size_t from, std::size_t j, std::size_t length, int hash) {
  for (; j < n_; ++j) {
    if (s_[j] == ')' && j + 1 + length < n_ && s_[j + 1 + length] == '"' &&
        tag_hash(s_ + j + 1, length) == hash) {
      std::size_t end = j + 2 + length;
      mark(from, end, TokenClass::string);
      return end;
    }
  }
  mark(from, n_, TokenClass::string);
  next_ = raw_state(length, hash);
  return n_;
}

// <<END, <<-END, <<~END, <<'END', <<"END", <<\END (and in a shell
// "<< END"): the operator and its word are a string, and the lines after
// this one a string up to the word's line. 0 when no heredoc begins at i.
std::size_t CommonPass::heredoc_open(std::size_t i) {
  if (at(i, "<<<")) return i + 3;  // a here-string, no heredoc
  if (!at(i, "<<")) return 0;
  std::size_t j = i + 2;
  bool indented = j < n_ && (s_[j] == '-' || s_[j] == '~');
  if (indented) ++j;
  std::size_t word_at = skip_blanks(j);
  if (word_at > j && (lang_.heredoc_blank_word ||
                      (word_at < n_ && (s_[word_at] == '"' || s_[word_at] == '\'')))) {
    j = word_at;
  }
  unsigned char quote = 0;
  if (j < n_ && (s_[j] == '\'' || s_[j] == '"')) {
    quote = s_[j];
    ++j;
  } else if (j < n_ && s_[j] == '\\') {
    ++j;
  }
  if (j >= n_ || !(ascii_letter(s_[j]) || s_[j] == '_')) return 0;
  std::size_t start = j;
  while (j < n_ && (ascii_letter(s_[j]) || (s_[j] >= '0' && s_[j] <= '9') || s_[j] == '_')) ++j;
  std::size_t length = j - start;
  if (length > max_heredoc_word) return 0;
  if (quote != 0) {
    if (j >= n_ || s_[j] != quote) return 0;
    ++j;
  }
  mark(i, j, TokenClass::string);
  heredoc_ = heredoc_state(indented, length, tag_hash(s_ + start, length));
  return j;
}

// A line of a heredoc's body, or its end line.
void CommonPass::heredoc_line(int state) {
  mark(0, n_, TokenClass::string);
  std::size_t start = (state >> 4) & 1 ? skip_blanks(0) : 0;
  auto length = static_cast<std::size_t>((state >> 8) & 0x1F);
  bool end = n_ - start == length && tag_hash(s_ + start, length) == ((state >> 16) & 0xFFF);
  next_ = end ? normal : state;
}

std::size_t CommonPass::word(std::size_t i) {
  std::size_t j = word_end(i + 1);
  std::size_t size = j - i;
  if (lang_.quote_operators && size <= 2) {
    std::size_t end = quote_operator(i, j);
    if (end != 0) return end;
  }
  value_before_ = lang_.regex_literals;
  if (!lang_.string_prefixes.empty() && size <= 3 && j < n_) {
    bool prefix = true;
    for (std::size_t k = i; k < j; ++k) prefix = prefix && contains_byte(lang_.string_prefixes, s_[k]);
    if (prefix) {
      if (lang_.raw_strings && s_[j - 1] == 'R' && s_[j] == '"') {
        std::size_t end = raw_open(i, j);
        if (end != 0) return end;
      }
      for (std::size_t k = 0; k < lang_.span_count; ++k) {
        const Span& span = lang_.spans[k];
        if (span.type != TokenClass::string || span.open.empty() ||
            static_cast<unsigned char>(span.open[0]) != s_[j]) {
          continue;
        }
        int level = 0;
        std::size_t length = open_length(span, j, level);
        if (length != 0) return run_span(i, j + length, k, level);
      }
    }
  }
  if ((!lang_.keywords_first_word || i == first_) && lang_.keywords.contains(s_ + i, size) &&
      keyword_here(i, j)) {
    mark(i, j, TokenClass::keyword);
    // After most keywords an expression begins: return /re/, typeof /x/.
    value_before_ = false;
  } else if (lang_.directives.contains(s_ + i, size)) {
    mark(i, j, TokenClass::preprocessor);
  } else if (lang_.calls_are_keywords) {
    std::size_t after = skip_blanks(j);
    if (after < n_ && s_[after] == '(') mark(i, j, TokenClass::keyword);
  } else if (lang_.shape == Shape::css && braces_ > 0) {
    // A property name: first in its declaration and followed by ':'.
    std::size_t after = skip_blanks(j);
    std::size_t before = i;
    while (before > 0 && (lang_.bytes[s_[before - 1]] & byte_space)) --before;
    // A vendor's prefix belongs to the name: -moz-hyphens (a custom
    // property's --name is a name of the author's, drawn plain).
    std::size_t start = i;
    if (start > 0 && s_[start - 1] == '-' && !(start > 1 && s_[start - 2] == '-')) --start;
    before = start;
    while (before > 0 && (lang_.bytes[s_[before - 1]] & byte_space)) --before;
    bool starts = before == 0 || s_[before - 1] == '{' || s_[before - 1] == ';';
    if (starts && after < n_ && s_[after] == ':') mark(start, j, TokenClass::keyword);
  }
  return j;
}

// Whether the keyword-listed word from i to j stands where it is a keyword:
// not a member's name after '.' or "->", not a piece of a longer shell word.
bool CommonPass::keyword_here(std::size_t i, std::size_t j) const {
  if (lang_.member_access && i > 0) {
    std::size_t before = i;
    while (before > 0 && (lang_.bytes[s_[before - 1]] & byte_space)) --before;
    if (before > 0 && s_[before - 1] == '.' && !(before > 1 && s_[before - 2] == '.')) return false;
    if (before > 1 && s_[before - 1] == '>' && s_[before - 2] == '-') return false;
  }
  if (lang_.shell_words) {
    if (i > 0 && !contains_byte(" \t;|&(){}`!", s_[i - 1])) return false;
    if (j < n_ && !contains_byte(" \t;|&()}`<>", s_[j])) return false;
  }
  return true;
}

// A number: digits, letters of bases, suffixes and exponents, '_' and
// the language's separators; "1..10" is two numbers.
std::size_t CommonPass::number(std::size_t i) {
  std::size_t j = i;
  while (j < n_) {
    unsigned char c = s_[j];
    if (ascii_letter(c) || (c >= '0' && c <= '9') || c == '_') {
      bool exponent = c == 'e' || c == 'E' || c == 'p' || c == 'P';
      ++j;
      if (exponent && j + 1 < n_ && (s_[j] == '+' || s_[j] == '-') && (flags(j + 1) & byte_digit)) {
        j += 2;
      }
      continue;
    }
    if (c == '.') {
      if (j + 1 < n_ && s_[j + 1] == '.') break;
      ++j;
      continue;
    }
    if (((c == '\'' && lang_.quote_digit_separators) || contains_byte(lang_.number_extra, c)) &&
        (flags(j + 1) & byte_hex)) {
      ++j;
      continue;
    }
    break;
  }
  // In a shell a number is a whole word (2>&1, exit 1), not a word's digits.
  if (lang_.shell_words && ((i > 0 && !contains_byte(" \t;|&(){}`<>=", s_[i - 1])) ||
                            (j < n_ && !contains_byte(" \t;|&()}`<>", s_[j])))) {
    return j;
  }
  // In shells and makefiles a word of digits and letters is a name
  // (01_compress, 2nd): a number is digits alone.
  if (lang_.shell_words || lang_.shape == Shape::make) {
    for (std::size_t k = i; k < j; ++k) {
      if (!(s_[k] >= '0' && s_[k] <= '9') && s_[k] != '.') return j;
    }
  }
  mark(i, j, TokenClass::number);
  return j;
}

// From i to the end, a preprocessor line; comments in it stay comments,
// and strings in it are skipped whole so what they hold opens nothing.
void CommonPass::preprocessor_line(std::size_t i) {
  mark(i, n_, TokenClass::preprocessor);
  while (i < n_) {
    unsigned char c = s_[i];
    std::size_t end = 0;
    if (lang_.bytes[c] & byte_opens) {
      for (std::size_t k = 0; k < lang_.span_count && end == 0; ++k) {
        const Span& span = lang_.spans[k];
        if (span.open.empty() || static_cast<unsigned char>(span.open[0]) != c) continue;
        int level = 0;
        std::size_t length = open_length(span, i, level);
        if (length == 0) continue;
        end = run_span(i, i + length, k, level);
        if (span.type != TokenClass::comment) {
          mark(i, end, TokenClass::preprocessor);
          next_ = normal;
        }
      }
    }
    i = end != 0 ? end : i + 1;
  }
  if (next_ == normal && n_ > 0 && s_[n_ - 1] == '\\') next_ = in_preprocessor;
}

// Fortran's fixed form: a comment mark in column 1. A 'C' there is a
// comment only when it is no word of a free-form statement (c = 1, c(2)).
bool CommonPass::column_one_comment() const {
  unsigned char c = s_[0];
  if (c == '*' || c == '!') return true;
  if (c != 'c' && c != 'C') return false;
  if (n_ == 1) return true;
  unsigned char next = s_[1];
  if ((lang_.bytes[next] & byte_word_part) || contains_byte("=(%,", next)) return false;
  std::size_t after = skip_blanks(1);
  return !(after < n_ && (s_[after] == '=' || s_[after] == '('));
}

}  // namespace

std::size_t Pass::opened(std::size_t i) { return static_cast<CommonPass*>(this)->opened(i); }

std::size_t Pass::open_length(const Span& span, std::size_t i, int& level) const {
  return static_cast<const CommonPass*>(this)->open_length(span, i, level);
}

std::size_t Pass::run_span(std::size_t from, std::size_t j, std::size_t index, int level) {
  return static_cast<CommonPass*>(this)->run_span(from, j, index, level);
}

void Lexer::classify(std::string_view line, TokenClass* out) {
  if (language_ == nullptr || line.size() > max_line) {
    if (!line.empty()) std::memset(out, static_cast<int>(TokenClass::plain), line.size());
    return;
  }
  CommonPass pass(*language_, reinterpret_cast<const unsigned char*>(line.data()), line.size(), out);
  state_ = pass.run(state_);
}

bool state_is_valid(const Language* language, int state) {
  if (state < 0) return false;
  if (language == nullptr) return state == 0;
  if (language->shape == Shape::css) state &= ~(max_braces << brace_shift);
  int rest = state >> 4;
  switch (state & kind_mask) {
    case normal:
      return rest == 0;
    case in_span: {
      auto index = static_cast<std::size_t>(rest & 0xF);
      if (index >= language->span_count || (rest >> 12) != 0) return false;
      const Span& span = language->spans[index];
      if (!span.lines && !span.backslash_lines) return false;
      return span.level != 0 || span.nests || ((rest >> 4) & 0xFF) == 0;
    }
    case in_preprocessor:
      return language->preprocessor != 0 && rest == 0 && language->shape != Shape::markup &&
             language->shape != Shape::diff;
    case in_tag:
      return language->shape == Shape::markup && (rest & 3) <= 2 && (rest >> 2) <= 2 &&
             ((rest >> 2) == 0 || language->name == "html");
    case in_text:
      return language->shape == Shape::markup && language->name == "html" && rest >= 1 && rest <= 2;
    case in_hunk: {
      int old_lines = rest & hunk_limit;
      int new_lines = (rest >> 13) & hunk_limit;
      return language->shape == Shape::diff && (rest >> 26) == 0 && (old_lines > 0 || new_lines > 0);
    }
    case in_heredoc: {
      auto length = static_cast<std::size_t>((rest >> 4) & 0xFF);
      return language->heredocs && (rest & 0xE) == 0 && length >= 1 && length <= max_heredoc_word &&
             (rest >> 24) == 0;
    }
    case in_quote: {
      auto close = static_cast<unsigned char>(rest & 0xFF);
      return (language->quote_operators || language->percent_literals) && quote_close_is_valid(close) &&
             ((rest >> 8) & 3) <= 1 && (rest >> 18) == 0;
    }
    case in_block:
      return language->shape == Shape::yaml && (rest >> 8) == 0;
    case in_raw:
      return language->raw_strings && (rest & 0xF) == 0 && ((rest >> 4) & 0xFF) <= 16 &&
             ((rest >> 9) & 0x7) == 0 && (rest >> 24) == 0;
    default:
      return false;
  }
}

}  // namespace vellumix::syntax