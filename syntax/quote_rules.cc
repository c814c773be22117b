// The quoting of the languages whose strings need more than spans: Perl's
// quote-like operators, Ruby's %-literals, regular expressions where a
// value cannot stand, a shell's variables and JavaScript's ${...} within
// strings, and a shell's quote left open. Apart from the common rules so
// that these rarer paths stay out of the common ones' way.

#include "syntax/pass.h"

namespace vellumix::syntax {

namespace {

// The close of a bracket that opens a quoted part, or 0.
unsigned char closing_bracket(unsigned char open) {
  switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return 0;
  }
}

unsigned char opening_bracket(unsigned char close) {
  switch (close) {
    case ')': return '(';
    case ']': return '[';
    case '}': return '{';
    case '>': return '<';
    default: return 0;
  }
}

// A byte that may open a quoted part: punctuation, not a blank, a word
// byte or what would make the word a name (a hash key {s}, s => 1, s, x).
bool quote_delimiter(unsigned char c) {
  return c > ' ' && c < 0x7F && !ascii_letter(c) && !(c >= '0' && c <= '9') && c != '_' &&
         !contains_byte(",;)]}>=", c);
}

}  // namespace

// Perl's quote-like operators from their word (i to j): q qq qw qr m take
// one part, s tr y two, each between delimiters; brackets nest and the
// second part of s{}{} has brackets of its own. 0 when the word is none.
std::size_t Pass::quote_operator(std::size_t i, std::size_t j) {
  std::size_t size = j - i;
  int parts = 0;
  if (size == 1) {
    unsigned char c = s_[i];
    if (c == 'q' || c == 'm') parts = 1;
    if (c == 's' || c == 'y') parts = 2;
  } else if (s_[i] == 'q' && contains_byte("qwr", s_[i + 1])) {
    parts = 1;
  } else if (s_[i] == 't' && s_[i + 1] == 'r') {
    parts = 2;
  }
  if (parts == 0) return 0;
  // $s, @m, %y, ->s, Foo::s and -s (a file test) are names.
  if (i > 0 && contains_byte("$@%&*>:-", s_[i - 1])) return 0;
  std::size_t k = j;
  if (k < n_ && (lang_.bytes[s_[k]] & byte_space)) {
    // After blanks only a bracket opens (a '#' there is a comment).
    k = skip_blanks(k);
    if (k >= n_ || closing_bracket(s_[k]) == 0) return 0;
  }
  if (k >= n_ || !quote_delimiter(s_[k])) return 0;
  unsigned char open = s_[k];
  unsigned char close = closing_bracket(open) != 0 ? closing_bracket(open) : open;
  return run_quote(i, k + 1, close, parts - 1, 0);
}

// Ruby's %q() %Q[] %w[] %W[] %i[] %I[] %r{} %s() %x() and %(): 0 when
// the '%' at i is none.
std::size_t Pass::percent_literal(std::size_t i) {
  std::size_t k = i + 1;
  if (k < n_ && contains_byte("qQwWiIrsx", s_[k])) ++k;
  if (k >= n_ || !quote_delimiter(s_[k]) || s_[k] == '=') return 0;
  // "% x" and "%=" are operators; %w and its kin need their delimiter.
  if (k == i + 1 && closing_bracket(s_[k]) == 0 && s_[k] != '|' && s_[k] != '!') return 0;
  unsigned char close = closing_bracket(s_[k]) != 0 ? closing_bracket(s_[k]) : s_[k];
  return run_quote(i, k + 1, close, 0, 0);
}

// A quoted part from j up to its unescaped close (counting nested
// brackets), then the parts still to come and any letters of flags after
// the last; marked as a string from `from`. Goes on over line ends.
std::size_t Pass::run_quote(std::size_t from, std::size_t j, unsigned char close,
                                  int parts_left, int depth) {
  unsigned char open = opening_bracket(close);
  while (j < n_) {
    unsigned char c = s_[j];
    if (c == '\\') {
      j += 2;
      continue;
    }
    if (open != 0 && c == open) {
      if (depth < max_quote_depth) ++depth;
    } else if (c == close) {
      if (depth > 0) {
        --depth;
      } else if (parts_left == 0) {
        ++j;
        while (j < n_ && ascii_letter(s_[j])) ++j;
        mark(from, j, TokenClass::string);
        value_before_ = true;
        return j;
      } else {
        --parts_left;
        if (open != 0) {
          // s{...}{...}: the next part opens with a bracket of its own.
          std::size_t k = skip_blanks(j + 1);
          if (k >= n_) {
            // The next part opens on a line to come.
            mark(from, n_, TokenClass::string);
            next_ = quote_state(0, parts_left, 0);
            return n_;
          }
          if (closing_bracket(s_[k]) == 0) {
            mark(from, j + 1, TokenClass::string);
            return j + 1;
          }
          close = closing_bracket(s_[k]);
          open = s_[k];
          j = k;
        }
      }
    }
    ++j;
  }
  mark(from, n_, TokenClass::string);
  next_ = quote_state(close, parts_left, depth);
  return n_;
}

// A line that begins within a quoted part, or (its close 0) between the
// bracketed parts of s{}{}; gives where the common rules go on.
std::size_t Pass::quote_line(int state) {
  auto close = static_cast<unsigned char>((state >> 4) & 0xFF);
  int parts_left = (state >> 12) & 3;
  if (close != 0) return run_quote(0, 0, close, parts_left, (state >> 14) & 0xFF);
  if (first_ == n_) {
    next_ = state;
    return n_;
  }
  unsigned char opening = closing_bracket(s_[first_]);
  if (opening == 0) return first_;
  return run_quote(first_, first_ + 1, opening, parts_left, 0);
}

// A regular expression's literal from the '/' at i to its close on the same
// line ('/' within [...] or escaped does not close), with its flags; 0
// when the line holds no close (then the '/' divides).
std::size_t Pass::regex_at(std::size_t i) {
  bool in_class = false;
  for (std::size_t j = i + 1; j < n_; ++j) {
    unsigned char c = s_[j];
    if (c == '\\') {
      ++j;
    } else if (c == '[') {
      in_class = true;
    } else if (c == ']') {
      in_class = false;
    } else if (c == '/' && !in_class) {
      ++j;
      while (j < n_ && ascii_letter(s_[j])) ++j;
      mark(i, j, TokenClass::string);
      value_before_ = true;
      return j;
    }
  }
  return 0;
}

// The end of a variable at the '$' at i: $name, $1, $@ and the other
// special ones, ${...} up to its '}' on the line; 0 when none.
std::size_t Pass::dollar_end(std::size_t i) const {
  if (i + 1 >= n_) return 0;
  unsigned char next = s_[i + 1];
  if (lang_.bytes[next] & byte_word) return word_end(i + 1);
  if ((lang_.bytes[next] & byte_digit) || contains_byte(lang_.dollar_specials, next)) return i + 2;
  if (next == '{') {
    for (std::size_t j = i + 2; j < n_; ++j) {
      if (s_[j] == '}') return j + 1;
    }
  }
  if (next == '(' && lang_.shape == Shape::make) {
    // make's $(name), $(call f,$(x)): up to the bracket that closes it.
    int depth = 0;
    for (std::size_t j = i + 1; j < n_; ++j) {
      if (s_[j] == '(') ++depth;
      if (s_[j] == ')' && --depth == 0) return j + 1;
    }
  }
  return 0;
}

// A '$' at j within a string: a template's ${...} drawn plain, or a
// shell's variable drawn as preprocessor, the string's part before it
// marked; gives where the string goes on (`from` its part's start).
std::size_t Pass::within_string(const Span& span, std::size_t& from, std::size_t j) {
  if (span.holes) {
    std::size_t end = j + 1 < n_ && s_[j + 1] == '{' ? hole_end(j + 2) : 0;
    if (end == 0) return j + 1;
    mark(from, j + 2, span.type);
    from = end - 1;  // the '}' is the string's again
    return end;
  }
  std::size_t end = dollar_end(j);
  if (end == 0) return j + 1;
  mark(from, j, span.type);
  mark(j, end, TokenClass::preprocessor);
  from = end;
  return end;
}

// The index after the '}' that closes a template's ${ whose code begins at
// i, on the same line (braces counted, quoted text passed over); 0 when
// the line holds none.
std::size_t Pass::hole_end(std::size_t i) const {
  int depth = 0;
  for (std::size_t j = i; j < n_; ++j) {
    unsigned char c = s_[j];
    if (c == '"' || c == '\'' || c == '`') {
      for (++j; j < n_ && s_[j] != c; ++j) {
        if (s_[j] == '\\') ++j;
      }
      if (j >= n_) return 0;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && depth-- == 0) {
      return j + 1;
    }
  }
  return 0;
}

// Whether this line's first word is one that a string cannot go on into:
// the string going on was a quote left open, and ends where its line did.
bool Pass::closes_open_string() const {
  std::size_t end = word_end(first_);
  if (end == first_ || !lang_.closing_words.contains(s_ + first_, end - first_)) return false;
  return end == n_ || contains_byte(" \t;)|&", s_[end]);
}

bool quote_close_is_valid(unsigned char close) {
  return close == 0 || opening_bracket(close) != 0 || quote_delimiter(close);
}

}  // namespace vellumix::syntax
