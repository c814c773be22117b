// The markup languages' rules: HTML's and XML's tags and attributes,
// entities, and HTML's script and style text.

#include <string_view>

#include "syntax/pass.h"

namespace vellumix::syntax {

namespace {

// The elements whose text is no markup, by their raw-text number.
constexpr std::string_view raw_text_ends[] = {"", "</script", "</style"};

bool same_ignoring_case(const unsigned char* bytes, std::string_view lower_case) {
  for (std::size_t i = 0; i < lower_case.size(); ++i) {
    unsigned char c = bytes[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(lower_case[i])) return false;
  }
  return true;
}

bool markup_name_byte(unsigned char c) {
  return ascii_letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' ||
         c == '.' || c >= 0x80;
}

}  // namespace

// HTML and XML: tag names (with their brackets) keywords, attribute values
// strings, entities numbers; comments, CDATA and declarations are the
// language's spans.
int Pass::markup_line(int state) {
  std::size_t i = 0;
  switch (state & kind_mask) {
    case in_span:
      i = run_span(0, 0, static_cast<std::size_t>((state >> 4) & 0xF), (state >> 8) & 0xFF);
      break;
    case in_tag:
      raw_ = (state >> 6) & 3;
      i = tag(0, (state >> 4) & 3);
      break;
    case in_text:
      raw_ = (state >> 4) & 3;
      i = raw_text(0);
      break;
    default:
      break;
  }
  while (i < n_ && next_ == normal) {
    unsigned char c = s_[i];
    if (c == '<') {
      std::size_t end = opened(i);
      if (end != 0) {
        i = end;
        continue;
      }
      std::size_t name = i + 1;
      if (name < n_ && s_[name] == '/') ++name;
      if (name < n_ && (ascii_letter(s_[name]) || s_[name] == '_' || s_[name] >= 0x80)) {
        end = name;
        while (end < n_ && markup_name_byte(s_[end])) ++end;
        mark(i, end, TokenClass::keyword);
        raw_ = 0;
        if (lang_.name == "html" && name == i + 1) {
          if (end - name == 6 && same_ignoring_case(s_ + name, "script")) raw_ = 1;
          if (end - name == 5 && same_ignoring_case(s_ + name, "style")) raw_ = 2;
        }
        i = tag(end, 0);
        continue;
      }
    } else if (c == '&') {
      std::size_t end = i + 1;
      if (end < n_ && s_[end] == '#') ++end;
      std::size_t name = end;
      while (end < n_ && (ascii_letter(s_[end]) || (s_[end] >= '0' && s_[end] <= '9'))) ++end;
      if (end > name && end < n_ && s_[end] == ';') {
        mark(i, end + 1, TokenClass::number);
        i = end + 1;
        continue;
      }
    }
    ++i;
  }
  return next_;
}

// Within a tag, after its name: up to and with its '>' or "/>"; `quote`
// is that of an attribute value going on from the line before.
std::size_t Pass::tag(std::size_t i, int quote) {
  if (quote != 0) {
    i = attribute_value(i, i, quote);
    if (next_ != normal) return n_;
  }
  while (i < n_) {
    unsigned char c = s_[i];
    if (c == '>') {
      mark(i, i + 1, TokenClass::keyword);
      return raw_ != 0 ? raw_text(i + 1) : i + 1;
    }
    if ((c == '/' || c == '?') && i + 1 < n_ && s_[i + 1] == '>') {
      mark(i, i + 2, TokenClass::keyword);
      return i + 2;
    }
    if (c == '"' || c == '\'') {
      i = attribute_value(i, i + 1, c == '"' ? 1 : 2);
      if (next_ != normal) return n_;
      continue;
    }
    if (c == '<') return i;  // a tag never closed: the text goes on
    ++i;
  }
  next_ = tag_state(0, raw_);
  return n_;
}

// A script's or style's text, plain up to its end tag; gives where the end
// tag begins, or the line's end with the text going on.
std::size_t Pass::raw_text(std::size_t i) {
  std::string_view end = raw_text_ends[raw_];
  for (; i + end.size() <= n_; ++i) {
    if (s_[i] == '<' && same_ignoring_case(s_ + i, end)) return i;
  }
  next_ = in_text | raw_ << 4;
  return n_;
}

std::size_t Pass::attribute_value(std::size_t from, std::size_t j, int quote) {
  unsigned char close = quote == 1 ? '"' : '\'';
  while (j < n_ && s_[j] != close) ++j;
  if (j < n_) {
    mark(from, j + 1, TokenClass::string);
    return j + 1;
  }
  mark(from, n_, TokenClass::string);
  next_ = tag_state(quote, raw_);
  return n_;
}

}  // namespace vellumix::syntax
