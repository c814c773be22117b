// The rules of the languages read line by line, where a line's start says
// what the line is: ini and TOML sections and keys, YAML's keys and
// markers, make's targets, and a diff's whole lines.

#include <string_view>

#include "syntax/pass.h"

namespace vellumix::syntax {

namespace {

// The lines of a diff that are headings whatever comes after them.
constexpr std::string_view diff_headings[] = {
    "diff ",          "--- ",         "+++ ",           "index ",         "Index: ",
    "new file mode",  "deleted file", "old mode",       "new mode",       "similarity index",
    "dissimilarity",  "rename from",  "rename to",      "copy from",      "copy to",
    "Binary files",   "Only in ",     "===",            "*** ",
};

}  // namespace

// ini and TOML: a [section] line is a heading; a key before '=' a keyword.
std::size_t Pass::ini_start() {
  std::size_t i = first_;
  unsigned char c = s_[i];
  if (c == '[') {
    std::size_t end = i + 1;
    while (end < n_ && s_[end] != ']') ++end;
    while (end < n_ && s_[end] == ']') ++end;
    mark(i, end, TokenClass::heading);
    return end;
  }
  for (std::size_t k = 0; k < lang_.span_count; ++k) {
    int level = 0;
    const Span& span = lang_.spans[k];
    if (span.type == TokenClass::comment && open_length(span, i, level) != 0) return i;
  }
  std::size_t end = i;
  while (end < n_ && s_[end] != '=' && !(lang_.shape == Shape::toml && s_[end] == '#')) ++end;
  if (end == n_ || s_[end] != '=') return i;
  std::size_t key_end = end;
  while (key_end > i && (lang_.bytes[s_[key_end - 1]] & byte_space)) --key_end;
  mark(i, key_end, TokenClass::keyword);
  return end + 1;
}

// YAML: document markers, directives, a plain key before ": ", and the
// value after the key or a list's "- ".
std::size_t Pass::yaml_start() {
  if (first_ == 0 && (at(0, "---") || at(0, "...")) && (n_ == 3 || s_[3] == ' ')) {
    mark(0, 3, TokenClass::heading);
    return 3;
  }
  if (first_ == 0 && s_[0] == '%') {
    mark(0, n_, TokenClass::preprocessor);
    return n_;
  }
  std::size_t i = first_;
  std::size_t parent = first_;
  while (i + 1 < n_ && s_[i] == '-' && s_[i + 1] == ' ') {
    parent = i;
    i = skip_blanks(i + 2);
  }
  if (i >= n_) return i;
  if (!contains_byte("#\"'{[&*!|>%@`,?-", s_[i])) {
    for (std::size_t end = i; end < n_; ++end) {
      if (s_[end] == ':' && (end + 1 == n_ || s_[end + 1] == ' ')) {
        mark(i, end, TokenClass::keyword);
        return yaml_value(end + 1, i);
      }
      if (s_[end] == '#' && end > i && s_[end - 1] == ' ') break;
    }
  }
  return yaml_value(i, parent);
}

// A value from i: quoted or flow values and comments are the common rules';
// a block scalar's indicator ('|' or '>', with its own) makes the lines
// indented beyond `parent` a string; a plain scalar is drawn a number or a
// keyword only when it is one whole, else plain (quotes within it too).
std::size_t Pass::yaml_value(std::size_t i, std::size_t parent) {
  i = skip_blanks(i);
  // Anchors and tags stand before the value.
  while (i < n_ && (s_[i] == '&' || s_[i] == '!')) {
    while (i < n_ && s_[i] != ' ') ++i;
    i = skip_blanks(i);
  }
  if (i >= n_) return n_;
  unsigned char c = s_[i];
  if (contains_byte("\"'{[#*", c)) return i;
  if (c == '|' || c == '>') {
    std::size_t k = i + 1;
    while (k < n_ && (s_[k] == '+' || s_[k] == '-' || (s_[k] >= '1' && s_[k] <= '9'))) ++k;
    std::size_t after = skip_blanks(k);
    if (after == n_ || (s_[after] == '#' && after > k)) {
      heredoc_ = block_state(parent < max_block_indent ? parent : max_block_indent);
      return k;
    }
  }
  std::size_t end = i;
  while (end < n_ && !(s_[end] == '#' && (lang_.bytes[s_[end - 1]] & byte_space))) ++end;
  std::size_t last = end;
  while (last > i && (lang_.bytes[s_[last - 1]] & byte_space)) --last;
  if (yaml_number(i, last)) {
    mark(i, last, TokenClass::number);
  } else if (lang_.keywords.contains(s_ + i, last - i)) {
    mark(i, last, TokenClass::keyword);
  }
  return end;
}

// Whether the bytes from i to end are one number: 12, -3.5, 1e9, 0x1F,
// 0o17, .5.
bool Pass::yaml_number(std::size_t i, std::size_t end) const {
  if (i < end && (s_[i] == '-' || s_[i] == '+')) ++i;
  if (end - i > 2 && s_[i] == '0' && (s_[i + 1] == 'x' || s_[i + 1] == 'o')) {
    for (std::size_t k = i + 2; k < end; ++k) {
      if (!(lang_.bytes[s_[k]] & byte_hex)) return false;
    }
    return true;
  }
  bool digits = false;
  bool dot = false;
  std::size_t k = i;
  for (; k < end; ++k) {
    unsigned char c = s_[k];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (k < end && (s_[k] == 'e' || s_[k] == 'E')) {
    ++k;
    if (k < end && (s_[k] == '-' || s_[k] == '+')) ++k;
    std::size_t exponent = k;
    while (k < end && s_[k] >= '0' && s_[k] <= '9') ++k;
    if (k == exponent) return false;
  }
  return k == end;
}

// A line of a block scalar: blank, or indented beyond its key's line.
bool Pass::yaml_block_line(int state) {
  auto parent = static_cast<std::size_t>((state >> 4) & 0xFF);
  if (first_ != n_ && first_ <= parent) return false;
  mark(first_, n_, TokenClass::string);
  next_ = state;
  return true;
}

// make: a target (what comes before a rule's ':') at the start of a line.
std::size_t Pass::make_start() {
  if (first_ != 0) return first_;
  std::size_t end = 0;
  while (end < n_) {
    unsigned char c = s_[end];
    if (c == '#' || c == '=' || c == ';') return 0;
    if (c == '$' && end + 1 < n_ && (s_[end + 1] == '(' || s_[end + 1] == '{')) {
      unsigned char close = s_[end + 1] == '(' ? ')' : '}';
      while (end < n_ && s_[end] != close) ++end;
      continue;
    }
    if (c == ':') break;
    ++end;
  }
  if (end >= n_) return 0;
  if (at(end, ":=") || at(end, "::=")) return 0;
  std::size_t first_word = word_end(0);
  if (lang_.keywords.contains(s_, first_word)) return 0;  // ifeq (a:b)
  std::size_t key_end = end;
  while (key_end > 0 && (lang_.bytes[s_[key_end - 1]] & byte_space)) --key_end;
  mark(0, key_end, TokenClass::keyword);
  return 0;
}

// A diff: lines added and removed, headings, and within a hunk the lines
// counted against its header, so a removed "-- x" is no "--- " heading.
int Pass::diff_line(int state) {
  unsigned char c = n_ > 0 ? s_[0] : ' ';
  if ((state & kind_mask) == in_hunk) {
    int old_left = (state >> 4) & hunk_limit;
    int new_left = (state >> 17) & hunk_limit;
    bool in_hunk_still = true;
    if (c == ' ') {
      if (old_left > 0) --old_left;
      if (new_left > 0) --new_left;
    } else if (c == '-' && old_left > 0) {
      --old_left;
      mark(0, n_, TokenClass::removed);
    } else if (c == '+' && new_left > 0) {
      --new_left;
      mark(0, n_, TokenClass::added);
    } else if (c != '\\') {
      in_hunk_still = false;
    }
    if (in_hunk_still) return old_left > 0 || new_left > 0 ? hunk_state(old_left, new_left) : normal;
  }
  if (at(0, "@@ ")) {
    mark(0, n_, TokenClass::heading);
    // @@ -start[,count] +start[,count] @@
    std::size_t i = 3;
    int counts[2] = {1, 1};
    for (int side = 0; side < 2; ++side) {
      if (i >= n_ || s_[i] != (side == 0 ? '-' : '+')) return normal;
      ++i;
      std::size_t digits = i;
      while (i < n_ && s_[i] >= '0' && s_[i] <= '9') ++i;
      if (i == digits) return normal;
      if (i < n_ && s_[i] == ',') {
        ++i;
        long count = 0;
        digits = i;
        while (i < n_ && s_[i] >= '0' && s_[i] <= '9') {
          if (count <= hunk_limit) count = count * 10 + (s_[i] - '0');
          ++i;
        }
        if (i == digits || count > hunk_limit) return normal;
        counts[side] = static_cast<int>(count);
      }
      if (i >= n_ || s_[i] != ' ') return normal;
      ++i;
    }
    if (!at(i, "@@")) return normal;
    return counts[0] > 0 || counts[1] > 0 ? hunk_state(counts[0], counts[1]) : normal;
  }
  for (std::string_view heading : diff_headings) {
    if (at(0, heading)) {
      mark(0, n_, TokenClass::heading);
      return normal;
    }
  }
  if (c == '+' && n_ > 0) mark(0, n_, TokenClass::added);
  if (c == '-' && n_ > 0) mark(0, n_, TokenClass::removed);
  return normal;
}

}  // namespace vellumix::syntax
