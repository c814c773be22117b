#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/language.h"
#include "syntax/lexer.h"
#include "syntax/token_class.h"

namespace vellumix::syntax {

// A definition found in a file: what the outline shows and where it
// points. name is valid only during the call that reports it.
struct Symbol {
  std::string_view name;
  int level = 0;          // 0 at the top; 1 inside one definition (a method in its class)
  std::uint64_t line = 0;  // the file's line it starts on, from 1
};

class SymbolSink {
 public:
  virtual ~SymbolSink() = default;
  virtual void symbol(const Symbol& symbol) = 0;
};

// Finds the definitions of a file as its lines arrive, one rule a
// language: C and C++ function definitions (a name and '(' at the start of
// a line or after a return type, followed by '{' before ';'), structs,
// unions, enums, classes and namespaces; Java, C#, JavaScript and
// TypeScript classes (interfaces, enums, records, namespaces) and their
// methods; Go's func and type; Rust's fn, impl, struct, enum, union, trait
// and mod; Python's def and class, nested by their indentation, as are
// shell functions, Perl's sub and package, Ruby's def, class and module and
// Lua's functions; SQL's CREATE statements; make's targets and defines;
// CMake's functions, macros and targets; each file of a diff; YAML's
// top-level keys and the sections of TOML and ini files.
//
// Comments and strings are told apart by the language's lexer (its own,
// started with the file), so a brace or a "def" in a comment counts for
// nothing. Only top-level definitions and those nested in others are
// found: nothing inside a function's body. The finder keeps nothing of
// the file but one definition whose start it has seen and whose body it
// has not yet (a C function's parameters over several lines): its memory
// stays the same however long the file.
class SymbolFinder {
 public:
  // nullptr, or a language without a rule: finds nothing.
  explicit SymbolFinder(const Language* language);

  // The file's next line, as read, without its line end; definitions
  // found are reported to sink, perhaps one that began on an earlier line
  // (see pending_line).
  void feed(std::string_view line, SymbolSink& sink);
  // The same, the line's bytes already classed by a lexer of the same
  // language that has seen every line before it (the drawn pages' own):
  // the finder's lexer is then left alone. Either way for a whole file.
  void feed(std::string_view line, const TokenClass* classes, SymbolSink& sink);
  // The end of the file: reports what only its end can settle.
  void finish(SymbolSink& sink);

  // The line of a definition seen to begin and not yet reported (it may
  // still turn out to be a declaration); 0 when there is none. A caller
  // that needs the place of each symbol's line keeps the place of this
  // one until a symbol is reported or it changes.
  std::uint64_t pending_line() const;
  // Lines fed so far.
  std::uint64_t lines() const { return line_; }
  // Sets the lines fed so far, for a caller that fed some lines in
  // pieces: the next line fed is line lines + 1.
  void set_lines(std::uint64_t lines) { line_ = lines; }

  // Whether the language has a rule.
  static bool finds_in(const Language* language);

  enum class Rule : std::uint8_t {
    none, c, cpp, java, csharp, javascript, typescript, go, rust, python, shell, perl,
    ruby, lua, sql, make, cmake, diff, yaml, sections
  };

 private:
  enum class Scope : std::uint8_t { container, transparent, body, other };
  static constexpr int max_nesting = 64;
  static constexpr std::size_t max_name = 200;

  struct Pending {
    bool active = false;
    bool reported = false;   // only its scope is to come
    bool function = false;   // needs its parameters closed before its '{'
    Scope scope = Scope::other;
    int paren = 0;
    bool closed = false;
    int level = 0;
    int lines_left = 0;
    std::uint64_t line = 0;
    std::string name;
  };

  bool code(std::size_t i) const;
  std::size_t skip_blank(std::size_t i) const;
  int indent_of(std::size_t first) const;
  void report(std::string_view name, int level, std::uint64_t line, SymbolSink& sink);

  void braces_line(SymbolSink& sink);
  bool match_braced(std::size_t at, std::size_t& next, SymbolSink& sink);
  bool match_c_type(std::size_t at, std::size_t& next);
  bool match_function(std::size_t at, std::size_t& next);
  bool match_javascript_binding(std::size_t at, std::size_t& next, SymbolSink& sink);
  bool match_rust(std::size_t at, std::size_t& next, SymbolSink& sink);
  // Waits, for at most `lines` lines, for the '{' of braces that hide
  // nothing (an anonymous namespace, an extern "C" block).
  void await_transparent_braces(int lines);
  void open_brace();
  void close_brace();
  void push(Scope scope);
  bool searchable() const { return blocked_ == 0; }

  void indented_line(SymbolSink& sink);
  void go_line(SymbolSink& sink);
  void sql_line(SymbolSink& sink);
  void make_line(SymbolSink& sink);
  void cmake_line(SymbolSink& sink);
  void diff_line(SymbolSink& sink);
  void yaml_line(SymbolSink& sink);
  void section_line(SymbolSink& sink);
  int level_at(int indent);
  void open_at(int indent);

  Rule rule_;
  Lexer lexer_;
  std::uint64_t line_ = 0;
  std::string_view text_;
  std::vector<TokenClass> classes_;
  const TokenClass* cls_ = nullptr;  // the line's classes: classes_, or the caller's
  std::string name_;  // a name being put together

  // Braced languages: the open braces, what each opened.
  std::array<Scope, max_nesting> scopes_{};
  int depth_ = 0;
  int levels_ = 0;   // open containers and bodies
  int blocked_ = 0;  // open bodies and others: nothing is looked for inside
  Pending pending_;

  // Indented languages: the indentation of each open definition, and
  // whether the line goes on from the last (open brackets, a backslash).
  std::array<int, max_nesting> indents_{};
  int open_ = 0;
  int brackets_ = 0;
  bool continued_ = false;

  // Go: inside "type (".
  bool type_group_ = false;
  // Diffs: a file's heading begun at pending_.line (its "diff" line, not
  // yet followed by "+++"), and its old name from "---".
  bool heading_open_ = false;
  bool git_names_ = false;  // "diff --git": a/ and b/ before the names
  bool have_old_ = false;
  std::string old_name_;
};

}  // namespace vellumix::syntax
