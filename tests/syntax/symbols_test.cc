// The definitions each language's rule finds in snippets, with their
// nesting and lines; what it must not take for one (calls, declarations,
// comments, strings, bodies); and a long file costing no memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/languages.h"
#include "syntax/symbols.h"

namespace vellumix::syntax {
namespace {

// Each symbol as "line:level:name", joined by " | ".
struct Collect : SymbolSink {
  std::string found;
  void symbol(const Symbol& s) override {
    if (!found.empty()) found += " | ";
    found += std::to_string(s.line) + ":" + std::to_string(s.level) + ":" + std::string(s.name);
  }
};

std::string symbols_of(const char* language, const std::vector<std::string>& lines) {
  SymbolFinder finder(language_named(language));
  Collect out;
  for (const std::string& line : lines) finder.feed(line, out);
  finder.finish(out);
  return out.found;
}

struct Case {
  const char* language;
  std::vector<std::string> lines;
  const char* expected;
};

void check(const Case* cases, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    std::string joined;
    for (const std::string& line : cases[k].lines) joined += line + "\\n";
    EXPECT_EQ(symbols_of(cases[k].language, cases[k].lines), cases[k].expected)
        << cases[k].language << ": " << joined;
  }
}

TEST(Symbols, CAndCpp) {
  const Case cases[] = {
      // A definition at the margin, one after a return type, a prototype
      // and a call at file scope left out.
      {"c",
       {"#include <stdio.h>", "int f(void);", "static int", "main(int argc, char **argv)", "{",
        "  if (argc) { g(1); }", "  return 0;", "}", "const char *name(void) { return \"x\"; }"},
       "4:0:main | 9:0:name"},
      // Parameters over lines; the brace on its own line.
      {"c", {"void", "long_one(int a,", "         int b)", "{", "}"}, "2:0:long_one"},
      // Structs, unions and enums with bodies; declarations and variables
      // of those types are none; a function returning a struct pointer.
      {"c",
       {"struct point {", "  int x;", "};", "struct point origin;", "struct later;",
        "typedef struct node {", "  struct node *next;", "} node;", "union u { int a; };",
        "enum colour { RED, GREEN };", "struct point *make(void) {", "}"},
       "1:0:point | 6:0:node | 9:0:u | 10:0:colour | 11:0:make"},
      // Braces and names in comments and strings count for nothing; an
      // initialiser is not a body; a macro's definition says nothing.
      {"c",
       {"/* int fake(void) { */", "const char *s = \"{\";", "int table[] = { f(1), 2 };",
        "#define M(x) { x }", "// void g() {", "int real(void) {", "}"},
       "6:0:real"},
      // Namespaces nest, classes in them, methods in classes; deleted,
      // defaulted and pure ones are declarations; an anonymous namespace
      // hides nothing; templates, destructors, operators and qualified
      // names.
      {"cpp",
       {"namespace outer {", "namespace {", "struct Local {};", "}", "class Shape : public Base {",
        " public:", "  Shape() = default;", "  virtual double area() const = 0;",
        "  Shape(const Shape&) = delete;", "  int sides() const { return n_; }",
        "  bool operator==(const Shape& o) const {", "    return true;", "  }",
        "  ~Shape() {}", "};", "template <class T>", "class Box final {", "  T value_;", "};",
        "std::vector<int> Shape::corners() const {", "  return {};", "}", "Shape::~Shape() {",
        "}", "}  // namespace outer", "enum class Colour : int { red };"},
       "1:0:outer | 3:1:Local | 5:1:Shape | 10:2:sides | 11:2:operator== | 14:2:~Shape | "
       "17:1:Box | 20:1:Shape::corners | 23:1:Shape::~Shape | 26:0:Colour"},
      // extern "C" hides nothing; forward declarations and friends are none;
      // a constructor with an initialiser list; a test macro with its
      // arguments; a lambda kept in a variable is none.
      {"cpp",
       {"extern \"C\" {", "int c_side(void) {", "}", "}", "class Forward;",
        "Widget::Widget(int x) : x_(x), y_{0} {", "}", "TEST(Suite, Name) {", "}",
        "auto f = [](int x) { return x; };", "namespace a::b {", "}"},
       "2:0:c_side | 6:0:Widget::Widget | 8:0:TEST(Suite, Name) | 11:0:a::b"},
      // A header read as C may be C++; a brace at the margin ends a body
      // however the #if branches inside it counted.
      {"c", {"namespace n {", "class K {", "  int f() { return 1; }", "};", "}"},
       "1:0:n | 2:1:K | 3:2:f"},
      {"c",
       {"int a(void) {", "#if X", "  if (x) {", "#else", "  if (y) {", "#endif", "  }", "}",
        "int b(void) {", "}"},
       "1:0:a | 9:0:b"},
  };
  check(cases, std::size(cases));
}

TEST(Symbols, JavaCsharpJavascriptTypescript) {
  const Case cases[] = {
      {"java",
       {"package a.b;", "import java.util.List;", "@Deprecated", "public final class Box<T> extends Base {",
        "  private int n = count();", "  @Override", "  public <R> List<R> map(Fn f) throws IOException {",
        "    if (x) { call(); }", "  }", "  Box(int n) {", "  }", "  interface Inner {",
        "    void run();", "  }", "  abstract void later();", "}"},
       "4:0:Box | 7:1:map | 10:1:Box | 12:1:Inner"},
      {"csharp",
       {"namespace App.Core", "{", "  public sealed class Store : IStore", "  {",
        "    public int Count { get; set; }", "    public void Add(int x)", "    {", "    }",
        "  }", "  public record Point(int X, int Y);", "  struct S { }", "}"},
       "1:0:App.Core | 3:1:Store | 6:2:Add | 11:1:S"},
      // Functions, classes and their methods, functions kept in names;
      // calls at the top with callbacks are none.
      {"javascript",
       {"export default class View extends Base {", "  constructor(a) {", "    super(a);", "  }",
        "  static async *items() {", "  }", "  get size() { return 1; }", "}",
        "function helper(x) {", "  function inner() {}", "}", "const twice = (x) => x * 2;",
        "let later = async function (y) {", "};", "describe('x', () => {", "  it('y', () => {});",
        "});", "const n = 3;"},
       "1:0:View | 2:1:constructor | 5:1:items | 7:1:size | 9:0:helper | 12:0:twice | 13:0:later"},
      {"typescript",
       {"export interface Shape {", "  area(): number;", "}", "namespace Geo {",
        "  export class Circle implements Shape {", "    private r: number = 1;",
        "    area<T>(unit: T): number {", "      return 1;", "    }", "  }", "}",
        "export const f = (a: number): number => {", "  return a;", "};"},
       "1:0:Shape | 4:0:Geo | 5:1:Circle | 7:2:area | 12:0:f"},
  };
  check(cases, std::size(cases));
}

TEST(Symbols, GoAndRust) {
  const Case cases[] = {
      {"go",
       {"package main", "type Server struct {", "\tname string", "}", "type (", "\tID int",
        "\tPair struct {", "\t\tA int", "\t}", ")", "func main() {", "\tfunc() {}()", "}",
        "func (s *Server) Start(ctx context.Context) error {", "}",
        "func (l List[T]) Len() int { return 0 }", "// func fake() {"},
       "2:0:Server | 6:0:ID | 7:0:Pair | 11:0:main | 14:0:Server.Start | 16:0:List.Len"},
      {"rust",
       {"use std::fmt;", "pub struct Point { x: i32 }", "struct Unit;", "mod geometry {",
        "    pub(crate) fn area() -> f64 {", "        fn nested() {}", "        0.0",
        "    }", "}", "impl<T: Clone> fmt::Display for Wrapper<T> where T: Send {",
        "    fn fmt(&self) -> fmt::Result {", "    }", "}", "pub trait Draw {",
        "    fn draw(&self);", "}", "enum E { A(u8), B }", "const X: u8 = 3;",
        "#[cfg(test)]", "mod tests;", "pub async unsafe fn go() {}"},
       "2:0:Point | 3:0:Unit | 4:0:geometry | 5:1:area | 10:0:impl fmt::Display for Wrapper<T> | "
       "11:1:fmt | 14:0:Draw | 15:1:draw | 17:0:E | 20:0:tests | 21:0:go"},
  };
  check(cases, std::size(cases));
}

TEST(Symbols, IndentedLanguages) {
  const Case cases[] = {
      // Nesting by indentation; a def in a docstring, a continued call's
      // lines and a comment are none.
      {"python",
       {"import os", "class Shape(Base):", "    \"\"\"", "    def not_this(self):", "    \"\"\"",
        "    def area(self):", "        def inner():", "            pass",
        "    result = call(a,", "def fake(): pass)", "    async def load(self):",
        "# def commented():", "def top():", "\tdef tabbed(): pass"},
       "2:0:Shape | 6:1:area | 7:2:inner | 11:1:load | 13:0:top | 14:1:tabbed"},
      {"sh",
       {"#!/bin/sh", "usage() {", "  echo 'f() {'", "}", "function cleanup {", "}",
        "build-all () {", "  echo", "}", "# old() {", "echo done", "if true; then",
        "  guarded () {", "  }", "fi"},
       "2:0:usage | 5:0:cleanup | 7:0:build-all | 13:0:guarded"},
      {"perl",
       {"package Foo::Bar;", "sub new {", "}", "sub Foo::Bar::helper {", "}", "my $f = sub { 1 };",
        "=pod", "sub documented {", "=cut", "package Other;", "sub run { }"},
       "1:0:Foo::Bar | 2:1:new | 4:1:Foo::Bar::helper | 10:0:Other | 11:1:run"},
      {"ruby",
       {"module Shop", "  class Cart < Base", "    def self.empty?", "    end", "    def <<(item)",
        "    end", "    class << self", "    end", "  end", "end", "def total=(v)", "end"},
       "1:0:Shop | 2:1:Cart | 3:2:self.empty? | 5:2:<< | 11:0:total="},
      {"lua",
       {"local function helper(x)", "end", "function M.util:run(a)", "  local inner = function() end",
        "end", "M.other = function()", "end", "local n = 5", "-- function old()"},
       "1:0:helper | 3:0:M.util:run | 4:1:inner | 6:0:M.other"},
  };
  check(cases, std::size(cases));
}

TEST(Symbols, DataAndBuildFiles) {
  const Case cases[] = {
      {"sql",
       {"create table if not exists users (", "  id int", ");",
        "CREATE OR REPLACE FUNCTION add(a int) RETURNS int AS $$", "CREATE UNIQUE INDEX idx_u ON users(id);",
        "-- CREATE TABLE old (", "create view \"my view\" as select 1;", "SELECT 1;"},
       "1:0:table users | 4:0:FUNCTION add | 5:0:INDEX idx_u | 7:0:view \"my view\""},
      // Targets (one or several, patterns), a define; assignments, special
      // targets, target variables, recipes and directives are none.
      {"make",
       {"CC := gcc", "CFLAGS = -O2 -I:x", ".PHONY: all", "all: prog", "\t$(CC) -o prog", "prog lib: main.o",
        "%.o: %.c", "debug: CFLAGS += -g", "define RULE", "endef", "ifeq ($(A),b)", "$(OBJ): x.h",
        "# old: x"},
       "4:0:all | 6:0:prog lib | 7:0:%.o | 9:0:RULE | 12:0:$(OBJ)"},
      {"cmake",
       {"cmake_minimum_required(VERSION 3.16)", "function(add_check name)", "endfunction()",
        "MACRO(old_style)", "add_library(core STATIC a.cc)", "add_executable(tool main.cc)",
        "# add_executable(gone x.cc)", "add_custom_target(docs ALL)"},
       "2:0:add_check | 4:0:old_style | 5:0:core | 6:0:tool | 8:0:docs"},
      // Each file of a patch at its first heading line: a git diff, a file
      // removed, a binary file named by its diff line, a plain unified
      // diff; a removed line that reads "--- " is no heading.
      {"diff",
       {"diff --git a/src/main.c b/src/main.c", "index 1..2 100644", "--- a/src/main.c",
        "+++ b/src/main.c", "@@ -1,2 +1,2 @@", "---- a removed line", "+++ an added one", " ctx",
        "diff --git a/gone.txt b/gone.txt", "deleted file mode 100644", "--- a/gone.txt",
        "+++ /dev/null", "@@ -1 +0,0 @@", "-x", "--- old/readme\t2020-01-01",
        "+++ new/readme\t2020-01-02", "@@ -1 +1 @@", "-a", "+b", "diff --git a/logo.png b/logo.png",
        "Binary files a/logo.png and b/logo.png differ"},
       "1:0:src/main.c | 9:0:gone.txt | 15:0:new/readme | 20:0:logo.png"},
      {"yaml",
       {"---", "name: build", "\"on\":", "  push:", "jobs:", "  test:", "- item", "# key: no",
        "url: http://x"},
       "2:0:name | 3:0:on | 5:0:jobs | 9:0:url"},
      {"toml", {"title = \"x\"", "[package]", "name = \"a\"", "[[bin]]", "[dependencies.serde]",
                "# [old]"},
       "2:0:package | 4:0:bin | 5:0:dependencies.serde"},
      {"ini", {"; [not]", "[core]", "editor = vi", " [ spaced ] "}, "2:0:core | 4:0:spaced"},
  };
  check(cases, std::size(cases));
}

TEST(Symbols, NoneWithoutARule) {
  EXPECT_EQ(symbols_of("html", {"<div>", "function f() {}"}), "");
  SymbolFinder none(nullptr);
  Collect out;
  none.feed("int main(void) {", out);
  EXPECT_EQ(out.found, "");
  EXPECT_FALSE(SymbolFinder::finds_in(nullptr));
  EXPECT_TRUE(SymbolFinder::finds_in(language_named("c")));
}

// A definition whose body is still to come is pending at its own line,
// so a caller can keep where that line was drawn; it is reported on the
// line of its '{'.
TEST(Symbols, PendingLineUntilTheBody) {
  SymbolFinder finder(language_named("c"));
  Collect out;
  finder.feed("static int", out);
  EXPECT_EQ(finder.pending_line(), 0u);
  finder.feed("compute(int a,", out);
  EXPECT_EQ(finder.pending_line(), 2u);
  finder.feed("        int b)", out);
  EXPECT_EQ(finder.pending_line(), 2u);
  EXPECT_EQ(out.found, "");
  finder.feed("{", out);
  EXPECT_EQ(out.found, "2:0:compute");
  EXPECT_EQ(finder.pending_line(), 0u);
  finder.feed("int proto(void);", out);
  EXPECT_EQ(finder.pending_line(), 0u);
  EXPECT_EQ(finder.lines(), 5u);
}

// A byte-order mark, CR line ends, a line too long to lex, stray closing
// braces and nesting deeper than kept (where nothing more is looked for)
// break neither the count of lines nor the nesting.
TEST(Symbols, OddInput) {
  std::vector<std::string> lines = {"\xEF\xBB\xBFint first(void) {", "}\r", "}", "}",
                                    std::string(5000, '{'), "int after(void) {\r", "}"};
  EXPECT_EQ(symbols_of("c", lines), "1:0:first | 6:0:after");
  std::vector<std::string> deep;
  for (int k = 0; k < 100; ++k) deep.push_back("namespace n" + std::to_string(k) + " {");
  for (int k = 0; k < 100; ++k) deep.push_back("}");
  deep.push_back("int last(void) {");
  deep.push_back("}");
  const std::string found = symbols_of("cpp", deep);
  EXPECT_NE(found.find("64:63:n63"), std::string::npos);
  EXPECT_NE(found.find("65:64:n64"), std::string::npos);
  EXPECT_EQ(found.find("n65"), std::string::npos);
  EXPECT_NE(found.find("201:0:last"), std::string::npos);
}

// 100,000 definitions found one by one: the finder keeps none of them.
TEST(Symbols, ManyDefinitionsInFlatMemory) {
  SymbolFinder finder(language_named("c"));
  struct Count : SymbolSink {
    std::uint64_t n = 0, last_line = 0;
    void symbol(const Symbol& s) override {
      ++n;
      last_line = s.line;
    }
  } count;
  for (int k = 0; k < 100000; ++k) {
    finder.feed("int function_" + std::to_string(k) + "(void) {", count);
    finder.feed("}", count);
  }
  EXPECT_EQ(count.n, 100000u);
  EXPECT_EQ(count.last_line, 199999u);
}

}  // namespace
}  // namespace vellumix::syntax
