#include "syntax/symbols.h"

#include <algorithm>

#include "text/ascii_case.h"
#include "text/byte_order_mark.h"

namespace vellumix::syntax {

namespace {

using Rule = SymbolFinder::Rule;

struct Named {
  std::string_view language;
  Rule rule;
};

constexpr Named rules[] = {
    {"c", Rule::c},           {"cpp", Rule::cpp},        {"java", Rule::java},
    {"csharp", Rule::csharp}, {"javascript", Rule::javascript},
    {"typescript", Rule::typescript},                    {"go", Rule::go},
    {"rust", Rule::rust},     {"python", Rule::python},  {"sh", Rule::shell},
    {"perl", Rule::perl},     {"ruby", Rule::ruby},      {"lua", Rule::lua},
    {"sql", Rule::sql},       {"make", Rule::make},      {"cmake", Rule::cmake},
    {"diff", Rule::diff},     {"yaml", Rule::yaml},      {"toml", Rule::sections},
    {"ini", Rule::sections},
};

Rule rule_of(const Language* language) {
  if (language == nullptr) return Rule::none;
  for (const Named& named : rules) {
    if (named.language == language->name) return named.rule;
  }
  return Rule::none;
}

bool braced(Rule rule) {
  switch (rule) {
    case Rule::c: case Rule::cpp: case Rule::java: case Rule::csharp:
    case Rule::javascript: case Rule::typescript: case Rule::rust:
      return true;
    default:
      return false;
  }
}

bool indented(Rule rule) {
  switch (rule) {
    case Rule::python: case Rule::shell: case Rule::perl: case Rule::ruby: case Rule::lua:
      return true;
    default:
      return false;
  }
}

constexpr bool word_byte(unsigned char c) {
  return ascii_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0x80;
}

bool one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The bytes the braced languages' scan stops at.
constexpr std::array<bool, 256> structural_bytes() {
  std::array<bool, 256> table{};
  for (char c : std::string_view("(){};=")) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> structural = structural_bytes();

// Words that may stand before a definition's name in a braced language
// without being its type: they never make a line a call.
bool statement_word(std::string_view word) {
  return one_of(word, {"if", "for", "while", "switch", "return", "sizeof", "alignof", "catch",
                       "case", "do", "else", "new", "delete", "throw", "typeof", "defined",
                       "static_assert", "_Static_assert", "goto", "using", "typedef", "await",
                       "yield", "assert", "foreach", "lock", "fixed", "when", "with", "synchronized",
                       "super", "this", "function"});
}

// Words whose parenthesised part belongs to what comes before a name.
bool attribute_word(std::string_view word) {
  return one_of(word, {"__attribute__", "__declspec", "alignas", "_Alignas", "decltype",
                       "__attribute", "noexcept", "throw"});
}

}  // namespace

SymbolFinder::SymbolFinder(const Language* language)
    : rule_(rule_of(language)), lexer_(rule_ == Rule::none ? nullptr : language) {}

bool SymbolFinder::finds_in(const Language* language) { return rule_of(language) != Rule::none; }

std::uint64_t SymbolFinder::pending_line() const {
  if (rule_ == Rule::diff) return heading_open_ || have_old_ ? pending_.line : 0;
  return pending_.active && !pending_.reported ? pending_.line : 0;
}

bool SymbolFinder::code(std::size_t i) const {
  switch (cls_[i]) {
    case TokenClass::plain:
    case TokenClass::keyword:
    case TokenClass::number:
      return true;
    default:
      return false;
  }
}

// The next byte from i that is neither blank nor in a comment.
std::size_t SymbolFinder::skip_blank(std::size_t i) const {
  while (i < text_.size() &&
         (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r' || text_[i] == '\f' ||
          cls_[i] == TokenClass::comment)) {
    ++i;
  }
  return i;
}

int SymbolFinder::indent_of(std::size_t first) const {
  int column = 0;
  for (std::size_t i = 0; i < first; ++i) column = text_[i] == '\t' ? (column / 8 + 1) * 8 : column + 1;
  return column;
}

void SymbolFinder::report(std::string_view name, int level, std::uint64_t line, SymbolSink& sink) {
  name = trimmed(name);
  if (name.empty()) return;
  if (name.size() > max_name) name = name.substr(0, max_name);
  sink.symbol(Symbol{name, level, line});
}

void SymbolFinder::feed(std::string_view line, SymbolSink& sink) { feed(line, nullptr, sink); }

void SymbolFinder::feed(std::string_view line, const TokenClass* classes, SymbolSink& sink) {
  ++line_;
  if (rule_ == Rule::none) return;
  if (line_ == 1 && line.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
    line.remove_prefix(utf8_byte_order_mark.size());
    if (classes) classes += utf8_byte_order_mark.size();
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  text_ = line;
  // Too long to be a definition's line; the lexer keeps its state.
  if (line.size() > Lexer::max_line) return;
  if (classes) {
    cls_ = classes;
  } else {
    if (classes_.size() < line.size()) classes_.resize(std::min(line.size(), Lexer::max_line + 1));
    lexer_.classify(line, classes_.data());
    cls_ = classes_.data();
  }
  if (braced(rule_)) {
    braces_line(sink);
  } else if (indented(rule_)) {
    indented_line(sink);
  } else {
    switch (rule_) {
      case Rule::go: go_line(sink); break;
      case Rule::sql: sql_line(sink); break;
      case Rule::make: make_line(sink); break;
      case Rule::cmake: cmake_line(sink); break;
      case Rule::diff: diff_line(sink); break;
      case Rule::yaml: yaml_line(sink); break;
      case Rule::sections: section_line(sink); break;
      default: break;
    }
  }
}

void SymbolFinder::finish(SymbolSink& sink) {
  if (rule_ == Rule::diff && heading_open_) report(pending_.name, 0, pending_.line, sink);
  heading_open_ = have_old_ = false;
  pending_.active = false;
}

// --- Braced languages --------------------------------------------------------

void SymbolFinder::push(Scope scope) {
  // Deeper than kept: an other, as close_brace takes it.
  if (depth_ >= max_nesting) scope = Scope::other;
  if (depth_ < max_nesting) scopes_[depth_] = scope;
  ++depth_;
  if (scope == Scope::container || scope == Scope::body) ++levels_;
  if (scope == Scope::body || scope == Scope::other) ++blocked_;
}

void SymbolFinder::await_transparent_braces(int lines) {
  pending_ = Pending{};
  pending_.active = true;
  pending_.reported = true;
  pending_.scope = Scope::transparent;
  pending_.lines_left = lines;
  pending_.line = line_;
}

void SymbolFinder::open_brace() {
  Pending& p = pending_;
  if (p.active && p.paren == 0 && (!p.function || p.closed)) {
    push(p.scope);
    p.active = false;
  } else {
    push(Scope::other);
  }
}

void SymbolFinder::close_brace() {
  if (depth_ == 0) return;
  --depth_;
  const Scope scope = depth_ < max_nesting ? scopes_[depth_] : Scope::other;
  if (scope == Scope::container || scope == Scope::body) --levels_;
  if (scope == Scope::body || scope == Scope::other) --blocked_;
}

void SymbolFinder::braces_line(SymbolSink& sink) {
  std::size_t i = skip_blank(0);
  const std::size_t n = text_.size();
  // A preprocessor line (or an annotation alone on its line) says nothing
  // of definitions.
  if (i < n && cls_[i] == TokenClass::preprocessor) {
    if (rule_ == Rule::c || rule_ == Rule::cpp || rule_ == Rule::csharp) return;
  }
  Pending& p = pending_;
  // A function's parameters closed and no body yet: a new line at the
  // margin is a new start (the line before was a macro's call).
  if (p.active && !p.reported && p.function && p.closed && i == 0 && i < n &&
      word_byte(static_cast<unsigned char>(text_[0])) && code(0)) {
    p.active = false;
  }
  bool may_match = !p.active && searchable();
  while (i < n) {
    if (may_match) {
      may_match = false;
      i = skip_blank(i);
      if (i >= n) break;
      std::size_t next = i;
      if (match_braced(i, next, sink)) i = next;
      continue;
    }
    // Most bytes are none of the few that matter: one look each.
    if (!structural[static_cast<unsigned char>(text_[i])] || !code(i)) {
      ++i;
      continue;
    }
    switch (text_[i]) {
      case '(':
        if (p.active) ++p.paren;
        break;
      case ')':
        if (p.active && p.paren > 0 && --p.paren == 0) p.closed = true;
        break;
      case '{':
        if (p.active && !p.reported && p.paren == 0 && (!p.function || p.closed)) {
          report(p.name, p.level, p.line, sink);
        }
        open_brace();
        may_match = searchable() && !p.active;
        break;
      case '}':
        close_brace();
        // A brace at the margin ends a top-level body, whatever was
        // counted inside it: a brace in a macro or an #if's two branches
        // costs the rest of that body, not the rest of the file.
        if (i == 0 && rule_ != Rule::rust) {
          while (blocked_ > 0) close_brace();
        }
        may_match = searchable() && !p.active;
        break;
      case ';':
        if (p.active && p.paren == 0) p.active = false;
        may_match = searchable() && !p.active;
        break;
      case '=':
        // A function's parameters followed by '=': "= default;", "= 0;"
        // or a variable initialised by a call.
        if (p.active && p.function && p.paren == 0 && !p.reported) p.active = false;
        break;
      default:
        break;
    }
    ++i;
  }
  // A definition's start is given up after a few lines without its body;
  // a function's whose parameters have closed waits for its '{' (past a
  // constructor's initialisers) until a ';' or a new start.
  if (p.active && !(p.function && p.closed) && --p.lines_left <= 0) p.active = false;
}

// A definition starting at `at`: reported at once or made pending; next is
// where the scan of the line goes on.
bool SymbolFinder::match_braced(std::size_t at, std::size_t& next, SymbolSink& sink) {
  if (rule_ == Rule::rust) return match_rust(at, next, sink);
  if (match_c_type(at, next)) return true;
  if (rule_ == Rule::javascript || rule_ == Rule::typescript) {
    if (match_javascript_binding(at, next, sink)) return true;
  }
  // Methods only inside a class in Java, C#, JavaScript and TypeScript;
  // C and C++ functions anywhere outside a body.
  if ((rule_ == Rule::c || rule_ == Rule::cpp) || depth_ > 0) return match_function(at, next);
  return false;
}

namespace {

// Reads words and the bytes between them on one line, skipping blanks and
// comments.
struct Reader {
  std::string_view text;
  const TokenClass* classes;
  std::size_t i;

  bool code(std::size_t k) const {
    return classes[k] == TokenClass::plain || classes[k] == TokenClass::keyword ||
           classes[k] == TokenClass::number;
  }
  // Blanks, comments and annotations (@Override, Rust's #[test]).
  void blank() {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                               classes[i] == TokenClass::comment ||
                               classes[i] == TokenClass::preprocessor)) {
      ++i;
    }
  }
  bool end() {
    blank();
    return i >= text.size();
  }
  // The byte here when it is code, else 0.
  char peek() {
    blank();
    return i < text.size() && code(i) ? text[i] : 0;
  }
  bool at_word() {
    blank();
    return i < text.size() && word_byte(static_cast<unsigned char>(text[i])) &&
           !(text[i] >= '0' && text[i] <= '9') && code(i);
  }
  std::string_view word() {
    if (!at_word()) return {};
    std::size_t start = i;
    while (i < text.size() && word_byte(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(start, i - start);
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++i;
    return true;
  }
  bool take(std::string_view s) {
    blank();
    if (text.substr(i, s.size()) != s) return false;
    i += s.size();
    return true;
  }
  // Past a bracketed part that opens here (<...>, (...), [[...]]) on this
  // line; false when it does not close on it.
  bool skip_group(char open, char close) {
    if (peek() != open) return false;
    int depth = 0;
    for (; i < text.size(); ++i) {
      if (!code(i)) continue;
      if (text[i] == open) ++depth;
      if (text[i] == close && --depth == 0) {
        ++i;
        return true;
      }
    }
    return false;
  }
  // A string here (extern "C").
  bool take_string() {
    blank();
    if (i >= text.size() || classes[i] != TokenClass::string) return false;
    while (i < text.size() && classes[i] == TokenClass::string) ++i;
    return true;
  }
};

}  // namespace

// struct, class, union, enum, namespace, interface, record: the keyword
// after any modifiers, then its name, then what may come before its '{'.
bool SymbolFinder::match_c_type(std::size_t at, std::size_t& next) {
  Reader r{text_, cls_, at};
  // A C header is often C++ (".h" reads as C): C takes C++'s forms too.
  const bool cpp = rule_ == Rule::cpp || rule_ == Rule::c;
  const bool java = rule_ == Rule::java, csharp = rule_ == Rule::csharp;
  const bool script = rule_ == Rule::javascript || rule_ == Rule::typescript;
  std::string_view word;
  for (;;) {
    if (r.take("[[")) {
      r.i -= 2;
      if (!r.skip_group('[', ']')) return false;
      continue;
    }
    if ((java || csharp || script) && r.peek() == '@') {
      ++r.i;
      r.word();
      r.skip_group('(', ')');
      continue;
    }
    if (csharp && r.peek() == '[') {
      if (!r.skip_group('[', ']')) return false;
      continue;
    }
    word = r.word();
    if (word.empty()) return false;
    if (word == "template" && cpp) {
      if (!r.skip_group('<', '>')) return false;
      continue;
    }
    if (word == "extern" && cpp) {
      if (r.take_string()) {
        if (r.end() || r.peek() == '{') {
          await_transparent_braces(2);
          next = r.i;
          return true;
        }
        return false;
      }
      continue;
    }
    if (one_of(word, {"typedef", "export", "public", "private", "protected", "internal", "static",
                      "final", "abstract", "sealed", "partial", "readonly", "unsafe", "default",
                      "declare", "strictfp", "non-sealed", "inline", "new", "ref", "file"})) {
      continue;
    }
    break;
  }
  bool type = false;
  if (word == "struct" || word == "union" || word == "enum") {
    type = true;
  } else if (word == "class") {
    type = true;
  } else if (word == "namespace") {
    type = cpp || csharp || rule_ == Rule::typescript;
  } else if (word == "interface") {
    type = java || csharp || rule_ == Rule::typescript;
  } else if (word == "record") {
    type = java || csharp;
  } else if (word == "module") {
    type = rule_ == Rule::typescript;
  }
  if (!type) return false;
  if (cpp && word == "enum" && !r.take("class")) r.take("struct");
  // The name: the last word before what may follow it (a macro before
  // it, "class EXPORT Name"), qualified by "::" or '.'.
  auto follows = [](std::string_view w) {
    return one_of(w, {"final", "extends", "implements", "permits", "where", "sealed"});
  };
  name_.clear();
  const std::string_view separator = cpp ? "::" : ".";
  bool joined = false;
  for (;;) {
    if (r.take("[[")) {
      r.i -= 2;
      if (!r.skip_group('[', ']')) return false;
      continue;
    }
    const std::size_t start = r.i;
    std::string_view part = r.word();
    if (part.empty()) break;
    if (follows(part)) {
      r.i = start;
      break;
    }
    if (joined) {
      name_ += part;
    } else {
      name_.assign(part);
    }
    joined = r.take(separator);
    if (joined) name_ += separator;
  }
  if (name_.empty()) {
    // Anonymous: a namespace's braces hide nothing; a struct's are a type.
    if (word == "namespace" && r.peek() == '{') {
      await_transparent_braces(1);
      next = r.i;
      return true;
    }
    return false;
  }
  const char after = r.peek();
  if (!(r.end() || after == '{' || after == ':' || after == '<' ||
        (after == '(' && (java || csharp)) || r.at_word())) {
    return false;
  }
  pending_ = Pending{};
  pending_.active = true;
  pending_.scope = Scope::container;
  pending_.level = levels_;
  pending_.line = line_;
  pending_.lines_left = 4;
  pending_.name = name_;
  next = r.i;
  return true;
}

// A function (or method) definition's start: its name and '(' after what
// may be a return type and modifiers.
bool SymbolFinder::match_function(std::size_t at, std::size_t& next) {
  Reader r{text_, cls_, at};
  const bool script = rule_ == Rule::javascript || rule_ == Rule::typescript;
  std::size_t name_start = std::string_view::npos, name_end = 0;
  bool qualified = false;  // the name so far ends in "::" or '~'
  for (;;) {
    const char c = r.peek();
    if (r.end()) return false;
    if (r.at_word()) {
      const std::size_t start = r.i;
      std::string_view word = r.word();
      if (statement_word(word) && !(script && word == "function")) return false;
      if (attribute_word(word)) {
        r.skip_group('(', ')');
        continue;
      }
      if (word == "operator") {
        // The operator's own bytes up to its '(' ("operator()" keeps its pair).
        std::size_t k = r.i;
        while (k < text_.size() && text_[k] == ' ') ++k;
        if (text_.substr(k, 2) == "()") k += 2;
        while (k < text_.size() && text_[k] != '(') ++k;
        if (k >= text_.size()) return false;
        if (!qualified) name_start = start;
        name_end = k;
        while (name_end > start && text_[name_end - 1] == ' ') --name_end;
        r.i = k;
        break;
      }
      if (!qualified) name_start = start;
      name_end = r.i;
      qualified = false;
      // Template arguments after a name: Foo<T>::bar, or a TypeScript
      // method's type parameters.
      if (r.peek() == '<') {
        const std::size_t save = r.i;
        if (!r.skip_group('<', '>')) return false;
        if (r.peek() == '(' && script) {
          name_end = save;
          break;
        }
        if (r.take("::")) {
          qualified = true;
          continue;
        }
        name_start = std::string_view::npos;  // it was a type
        continue;
      }
      if (r.take("::")) {
        qualified = true;
        continue;
      }
      continue;
    }
    if (c == '~' || (c == ':' && text_.substr(r.i, 2) == "::")) {
      if (c == '~') {
        if (!qualified) name_start = r.i;
        ++r.i;
      } else {
        if (name_start == std::string_view::npos) name_start = r.i;
        r.i += 2;
      }
      qualified = true;
      continue;
    }
    if (c == '(') break;
    if (c == '*' || c == '&') {
      ++r.i;
      name_start = std::string_view::npos;
      continue;
    }
    if (c == '[' && text_.substr(r.i, 2) == "[[") {
      if (!r.skip_group('[', ']')) return false;
      continue;
    }
    if (c == '#' && script) {  // a private method
      name_start = r.i;
      ++r.i;
      continue;
    }
    return false;
  }
  if (name_start == std::string_view::npos || qualified) return false;
  std::string_view name = text_.substr(name_start, name_end - name_start);
  if (name.empty() || statement_word(name)) return false;
  // A macro that defines something (TEST(Suite, Name) {) is named with
  // its arguments, which say what it defines.
  if (std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      }) && name.size() > 1) {
    Reader args = r;
    if (args.skip_group('(', ')')) name = text_.substr(name_start, args.i - name_start);
  }
  pending_ = Pending{};
  pending_.active = true;
  pending_.function = true;
  pending_.scope = Scope::body;
  pending_.level = levels_;
  pending_.line = line_;
  pending_.lines_left = 30;
  pending_.name.assign(name.substr(0, max_name));
  next = r.i;  // at the '(', which the scan counts
  return true;
}

// JavaScript's functions kept in a name: const f = function..., let f =
// (a) => {, var f = async x => {.
bool SymbolFinder::match_javascript_binding(std::size_t at, std::size_t& next,
                                            SymbolSink& sink) {
  Reader r{text_, cls_, at};
  std::string_view word = r.word();
  if (word == "export") word = r.word();
  if (word == "default") word = r.word();
  if (word == "async") word = r.word();
  if (word == "function") {
    r.take('*');
    std::string_view name = r.word();
    if (name.empty() || r.peek() != '(') return false;
    pending_ = Pending{};
    pending_.active = true;
    pending_.function = true;
    pending_.scope = Scope::body;
    pending_.level = levels_;
    pending_.line = line_;
    pending_.lines_left = 8;
    pending_.name.assign(name);
    next = r.i;
    return true;
  }
  if (word != "const" && word != "let" && word != "var") return false;
  std::string_view name = r.word();
  if (name.empty()) return false;
  if (r.peek() == ':') {  // a TypeScript type: up to the '='
    while (!r.end() && r.peek() != '=') ++r.i;
  }
  if (!r.take('=') || r.peek() == '=') return false;
  std::string_view value_word;
  if (r.at_word()) {
    const std::size_t save = r.i;
    if (r.word() != "async") r.i = save;
  }
  const std::size_t save = r.i;
  if (r.at_word()) value_word = r.word();
  if (value_word == "function") {
    // Found; its body comes after the parameters.
  } else {
    r.i = save;
    if (r.peek() == '(') {
      if (!r.skip_group('(', ')')) return false;
    } else if (value_word.empty()) {
      return false;
    }
    if (r.peek() == ':') {  // a return type
      while (!r.end() && !(r.peek() == '=' && text_.substr(r.i, 2) == "=>")) ++r.i;
    }
    if (!r.take("=>")) return false;
  }
  // Found here: an arrow to an expression has no braces to wait for.
  report(name, levels_, line_, sink);
  pending_ = Pending{};
  pending_.active = true;
  pending_.reported = true;
  pending_.function = value_word == "function";
  pending_.scope = Scope::body;
  pending_.line = line_;
  pending_.lines_left = 4;
  next = r.i;
  return true;
}

// Rust: found at its keyword; the braces that follow (if any before ';')
// are its scope.
bool SymbolFinder::match_rust(std::size_t at, std::size_t& next, SymbolSink& sink) {
  Reader r{text_, cls_, at};
  std::string_view word;
  for (;;) {
    if (r.peek() == '#') {  // an attribute
      ++r.i;
      r.take('!');
      if (!r.skip_group('[', ']')) return false;
      continue;
    }
    word = r.word();
    if (word == "pub") {
      r.skip_group('(', ')');
      continue;
    }
    if (word == "extern") {
      r.take_string();
      continue;
    }
    if (one_of(word, {"async", "unsafe", "const", "default", "safe"})) {
      if (word == "const" && !(r.peek() == 0 || r.at_word())) return false;
      continue;
    }
    break;
  }
  Scope scope;
  if (word == "fn") {
    scope = Scope::body;
  } else if (word == "mod" || word == "trait" || word == "impl") {
    scope = Scope::container;
  } else if (word == "struct" || word == "enum" || word == "union") {
    scope = Scope::other;
  } else {
    return false;
  }
  std::string_view name;
  if (word == "impl") {
    // The whole line up to its braces or where-clause, without the impl's
    // own parameters: "impl Display for Point".
    r.skip_group('<', '>');
    std::size_t start = r.i;
    std::size_t end = start;
    int angle = 0;
    for (std::size_t k = start; k < text_.size(); ++k) {
      if (!r.code(k)) {
        if (cls_[k] == TokenClass::comment) break;
        continue;
      }
      const char c = text_[k];
      if (c == '<') ++angle;
      if (c == '>' && angle > 0) --angle;
      if (angle == 0 && (c == '{' || c == ';')) break;
      if (angle == 0 && text_.substr(k, 6) == " where") break;
      end = k + 1;
    }
    name_.assign("impl ");
    name_ += trimmed(text_.substr(start, end - start));
    next = end;
    name = name_;
  } else {
    name = r.word();
    if (name.empty()) return false;
    next = r.i;
  }
  report(name, levels_, line_, sink);
  pending_ = Pending{};
  pending_.active = true;
  pending_.reported = true;
  pending_.scope = scope;
  pending_.line = line_;
  pending_.lines_left = 8;
  return true;
}

// --- Indented languages ------------------------------------------------------

int SymbolFinder::level_at(int indent) {
  while (open_ > 0 && indents_[open_ - 1] >= indent) --open_;
  return open_;
}

void SymbolFinder::open_at(int indent) {
  if (open_ < max_nesting) indents_[open_++] = indent;
}

void SymbolFinder::indented_line(SymbolSink& sink) {
  const std::size_t n = text_.size();
  const std::size_t first = skip_blank(0);
  const bool goes_on = continued_ || brackets_ > 0;
  // What the line leaves open for the next.
  if (rule_ == Rule::python) {
    for (std::size_t k = first; k < n; ++k) {
      if (!code(k)) continue;
      const char c = text_[k];
      if (c == '(' || c == '[' || c == '{') ++brackets_;
      if ((c == ')' || c == ']' || c == '}') && brackets_ > 0) --brackets_;
    }
    continued_ = n > 0 && text_[n - 1] == '\\' && code(n - 1);
  }
  if (goes_on || first >= n || !code(first)) return;
  // Any line of code ends the definitions indented as far as it or more
  // (a Python block, a shell function's closing brace, Ruby's end).
  const int indent = indent_of(first);
  const int level = level_at(indent);
  Reader r{text_, cls_, first};
  std::string_view word = r.word();
  auto rest_name = [&](std::string_view stops) {
    r.blank();
    std::size_t start = r.i, end = r.i;
    while (end < n && stops.find(text_[end]) == std::string_view::npos) ++end;
    r.i = end;
    return text_.substr(start, end - start);
  };
  std::string_view name;
  switch (rule_) {
    case Rule::python:
      if (word == "async") word = r.word();
      if (word == "def" || word == "class") name = r.word();
      break;
    case Rule::ruby:
      if (word == "def") {
        name = rest_name(" \t(;");
      } else if (word == "class" || word == "module") {
        if (r.take("<<")) return;
        name = rest_name(" \t<;");
      }
      break;
    case Rule::lua:
      if (word == "local") word = r.word();
      if (word == "function") {
        name = rest_name(" \t(");
      } else if (!word.empty()) {
        // name = function (...), t.name = function
        std::size_t start = first;
        while (r.take('.') || r.take(':')) r.word();
        const std::size_t end = r.i;
        if (r.take('=') && r.word() == "function") {
          name = trimmed(text_.substr(start, end - start));
          if (starts_with_ignoring_case(name, "local ")) name = trimmed(name.substr(6));
        }
      }
      break;
    case Rule::perl:
      if (word == "sub") {
        name = r.word();
        while (!name.empty() && r.take("::")) {
          const std::string_view more = r.word();
          if (more.empty()) break;
          name = text_.substr(std::size_t(name.data() - text_.data()),
                              std::size_t(more.data() + more.size() - name.data()));
        }
      } else if (word == "package") {
        name = rest_name(" \t;{");
        if (name.empty()) return;
        if (r.peek() != '{') {
          // A package statement: what follows is in it, to the next one.
          open_ = 0;
          report(name, 0, line_, sink);
          open_at(-1);
          return;
        }
      }
      break;
    case Rule::shell:
      if (word == "function") {
        name = rest_name(" \t({");
      } else if (!word.empty()) {
        r.i = first;
        name = rest_name(" \t(=");
        if (!(r.take('(') && r.take(')'))) return;
        for (char c : name) {
          if (!(word_byte(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == ':')) return;
        }
      }
      break;
    default:
      break;
  }
  if (name.empty()) return;
  report(name, level, line_, sink);
  open_at(indent);
}

// --- Languages of one level --------------------------------------------------

// Go: func and type at the line's start (as gofmt keeps them), and the
// types of a "type (" group.
void SymbolFinder::go_line(SymbolSink& sink) {
  const std::size_t n = text_.size();
  if (n == 0 || !code(0)) return;
  Reader r{text_, cls_, 0};
  if (type_group_) {
    if (text_[0] == ')') {
      type_group_ = false;
      return;
    }
    // One tab in, as gofmt writes the group; deeper lines are a type's own.
    if (n < 2 || text_[0] != '\t' || text_[1] == '\t' || text_[1] == ' ') return;
    report(r.word(), 0, line_, sink);
    return;
  }
  std::string_view word = r.word();
  if (word == "type") {
    if (r.take('(')) {
      type_group_ = true;
      return;
    }
    report(r.word(), 0, line_, sink);
  } else if (word == "func") {
    std::string receiver;
    if (r.peek() == '(') {
      // The receiver's type, without '*' or its parameters: T.Name.
      const std::size_t open = r.i;
      if (!r.skip_group('(', ')')) return;
      std::string_view inside = text_.substr(open + 1, r.i - open - 2);
      std::size_t end = inside.find('[');
      if (end != std::string_view::npos) inside = inside.substr(0, end);
      inside = trimmed(inside);
      std::size_t space = inside.find_last_of(" *");
      receiver.assign(space == std::string_view::npos ? inside : inside.substr(space + 1));
      if (!receiver.empty()) receiver += '.';
    }
    std::string_view name = r.word();
    if (name.empty()) return;
    name_ = receiver;
    name_ += name;
    report(name_, 0, line_, sink);
  }
}

// SQL: CREATE [OR REPLACE] [kinds] OBJECT [IF NOT EXISTS] name, as
// "OBJECT name".
void SymbolFinder::sql_line(SymbolSink& sink) {
  Reader r{text_, cls_, 0};
  std::string_view word = r.word();
  if (!same_ignoring_case(word, "create")) return;
  std::string_view object;
  for (;;) {
    word = r.word();
    if (word.empty()) return;
    if (same_ignoring_case(word, "or")) {
      r.word();
      continue;
    }
    bool kind = false;
    for (std::string_view k : {"temp", "temporary", "unique", "global", "local", "materialized",
                               "unlogged", "virtual", "recursive", "external", "clustered",
                               "nonclustered", "fulltext", "spatial"}) {
      kind = kind || same_ignoring_case(word, k);
    }
    if (kind) continue;
    object = word;
    break;
  }
  r.blank();
  if (starts_with_ignoring_case(text_.substr(r.i), "if not exists")) {
    r.i += 13;
    r.blank();
  }
  std::size_t start = r.i, end = r.i;
  const std::size_t n = text_.size();
  while (end < n && text_[end] != ' ' && text_[end] != '\t' && text_[end] != '(' &&
         text_[end] != ';') {
    // A quoted part keeps its blanks: "my table", [my table], `my table`.
    if (text_[end] == '"' || text_[end] == '[' || text_[end] == '`') {
      const char close = text_[end] == '[' ? ']' : text_[end];
      std::size_t k = text_.find(close, end + 1);
      end = k == std::string_view::npos ? n : k + 1;
      continue;
    }
    ++end;
  }
  if (end == start) return;
  name_.assign(object);
  name_ += ' ';
  name_.append(text_.substr(start, end - start));
  report(name_, 0, line_, sink);
}

// make: "target ...:" at the margin (not an assignment, not a special
// target such as .PHONY), and "define NAME".
void SymbolFinder::make_line(SymbolSink& sink) {
  const std::size_t n = text_.size();
  if (n == 0 || text_[0] == ' ' || text_[0] == '\t' || text_[0] == '.' || text_[0] == '#') return;
  Reader r{text_, cls_, 0};
  std::string_view word = r.word();
  if (word == "define") {
    report(text_.substr(r.i), 0, line_, sink);
    return;
  }
  if (one_of(word, {"ifeq", "ifneq", "ifdef", "ifndef", "else", "endif", "include", "-include",
                    "sinclude", "export", "unexport", "override", "vpath", "undefine", "endef"})) {
    return;
  }
  std::size_t colon = std::string_view::npos;
  int depth = 0;  // inside $(...)
  for (std::size_t k = 0; k < n; ++k) {
    const char c = text_[k];
    if (cls_[k] == TokenClass::comment) break;
    if (c == '(' || c == '{') ++depth;
    if ((c == ')' || c == '}') && depth > 0) --depth;
    if (depth > 0) continue;
    if (c == '=') return;  // an assignment before any ':'
    if (c == ':') {
      colon = k;
      break;
    }
  }
  if (colon == std::string_view::npos || colon == 0) return;
  std::string_view after = text_.substr(colon + 1);
  if (!after.empty() && (after[0] == '=' || after.substr(0, 2) == ":=" || after.substr(0, 3) == "::=")) {
    return;
  }
  // "target: VAR = value" sets a variable for the target: not a rule.
  std::size_t equals = after.find('=');
  if (equals != std::string_view::npos && after.find(';') > equals) return;
  report(text_.substr(0, colon), 0, line_, sink);
}

// CMake: function(NAME, macro(NAME and the commands that make targets.
void SymbolFinder::cmake_line(SymbolSink& sink) {
  Reader r{text_, cls_, 0};
  std::string_view word = r.word();
  if (word.empty()) return;
  const bool definition = same_ignoring_case(word, "function") || same_ignoring_case(word, "macro");
  const bool target = same_ignoring_case(word, "add_executable") ||
                      same_ignoring_case(word, "add_library") ||
                      same_ignoring_case(word, "add_custom_target");
  if (!definition && !target) return;
  if (!r.take('(')) return;
  r.blank();
  std::size_t start = r.i, end = r.i;
  while (end < text_.size() && text_[end] != ' ' && text_[end] != '\t' && text_[end] != ')') ++end;
  if (end == start) return;
  report(text_.substr(start, end - start), 0, line_, sink);
}

// A diff: each file's heading, named as the file's new name ("+++ "), or
// its old one when it was removed, and found at its first heading line
// ("diff", "Index:" or "---"). A "diff" line no "+++" follows (a binary
// file, a mode changed) is named by itself.
void SymbolFinder::diff_line(SymbolSink& sink) {
  if (text_.empty() || cls_[0] != TokenClass::heading) return;
  auto path_of = [](std::string_view rest) {
    const std::size_t tab = rest.find('\t');
    if (tab != std::string_view::npos) rest = rest.substr(0, tab);
    return trimmed(rest);
  };
  const bool diff = text_.substr(0, 5) == "diff ";
  if (diff || text_.substr(0, 7) == "Index: ") {
    if (heading_open_) report(pending_.name, 0, pending_.line, sink);
    heading_open_ = true;
    have_old_ = false;
    pending_.line = line_;
    std::string_view rest = text_.substr(diff ? 5 : 7);
    git_names_ = diff && rest.substr(0, 6) == "--git ";
    const std::size_t b = rest.rfind(" b/");
    const std::size_t space = rest.find_last_of(' ');
    if (git_names_ && b != std::string_view::npos) {
      rest = rest.substr(b + 3);
    } else if (diff && space != std::string_view::npos) {
      rest = rest.substr(space + 1);
    }
    pending_.name.assign(trimmed(rest));
    return;
  }
  if (text_.substr(0, 4) == "--- ") {
    if (!heading_open_) {
      pending_.line = line_;
      git_names_ = false;
    }
    heading_open_ = false;
    have_old_ = true;
    old_name_.assign(path_of(text_.substr(4)));
    return;
  }
  if (text_.substr(0, 4) == "+++ " && have_old_) {
    std::string_view path = path_of(text_.substr(4));
    if (path == "/dev/null") path = old_name_;
    if (git_names_ && path.size() > 2 && (path.substr(0, 2) == "a/" || path.substr(0, 2) == "b/")) {
      path.remove_prefix(2);
    }
    name_.assign(path);
    have_old_ = false;
    report(name_, 0, pending_.line, sink);
  }
}

// YAML: a key at the margin.
void SymbolFinder::yaml_line(SymbolSink& sink) {
  const std::size_t n = text_.size();
  if (n == 0) return;
  const char c = text_[0];
  if (std::string_view(" \t-#%.?{[|>&*!@`").find(c) != std::string_view::npos) return;
  std::size_t end = 0;
  if (c == '"' || c == '\'') {
    end = text_.find(c, 1);
    if (end == std::string_view::npos) return;
    ++end;
  }
  end = text_.find(':', end);
  while (end != std::string_view::npos && end + 1 < n && text_[end + 1] != ' ' && text_[end + 1] != '\t') {
    end = text_.find(':', end + 1);
  }
  if (end == std::string_view::npos || cls_[end] == TokenClass::comment) return;
  std::string_view key = trimmed(text_.substr(0, end));
  if (key.size() >= 2 && (key.front() == '"' || key.front() == '\'') && key.back() == key.front()) {
    key = key.substr(1, key.size() - 2);
  }
  report(key, 0, line_, sink);
}

// TOML and ini: [section], [[array of tables]].
void SymbolFinder::section_line(SymbolSink& sink) {
  std::size_t first = skip_blank(0);
  if (first >= text_.size() || text_[first] != '[' ||
      cls_[first] == TokenClass::comment || cls_[first] == TokenClass::string) {
    return;
  }
  std::size_t start = first + 1;
  if (start < text_.size() && text_[start] == '[') ++start;
  std::size_t close = text_.find(']', start);
  if (close == std::string_view::npos) return;
  report(text_.substr(start, close - start), 0, line_, sink);
}

}  // namespace vellumix::syntax
