// Every language on a small file of its own (fixtures/<name>.<ext>),
// lexed as its file name says, against the classes written beside it
// (<name>.<ext>.classes): one line of letters a source line, one letter a
// byte, trailing plain left out.
//   . plain  k keyword  c comment  s string  p preprocessor  n number
//   + added  - removed  h heading

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "syntax/languages.h"
#include "syntax/lexer.h"

namespace vellumix::syntax {
namespace {

constexpr char letters[] = ".kcspn+-h";

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string letters_of(const std::vector<TokenClass>& classes) {
  std::string text;
  for (TokenClass type : classes) text += letters[static_cast<int>(type)];
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// One fixture a language, named by the language and its usual extension.
struct Fixture {
  const char* language;
  const char* file;
};

constexpr Fixture fixtures[] = {
    {"c", "c.c"},           {"cpp", "cpp.cc"},         {"csharp", "csharp.cs"},
    {"java", "java.java"},  {"javascript", "javascript.js"}, {"typescript", "typescript.ts"},
    {"go", "go.go"},        {"rust", "rust.rs"},       {"python", "python.py"},
    {"sh", "sh.sh"},        {"make", "make.mk"},       {"cmake", "cmake.cmake"},
    {"perl", "perl.pl"},    {"ruby", "ruby.rb"},       {"lua", "lua.lua"},
    {"sql", "sql.sql"},     {"pascal", "pascal.pas"},  {"asm", "asm.asm"},
    {"xbase", "xbase.prg"}, {"fortran", "fortran.f"},  {"html", "html.html"},
    {"xml", "xml.xml"},     {"css", "css.css"},        {"json", "json.json"},
    {"yaml", "yaml.yaml"},  {"toml", "toml.toml"},     {"ini", "ini.ini"},
    {"diff", "diff.diff"},
};

TEST(SyntaxFixtures, EveryLanguageHasOne) {
  for (std::string_view name : language_names()) {
    bool found = false;
    for (const Fixture& fixture : fixtures) found = found || name == fixture.language;
    EXPECT_TRUE(found) << name;
  }
}

TEST(SyntaxFixtures, EachLexesToItsClasses) {
  for (const Fixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.file);
    const Language* language = language_for_name(fixture.file);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->name, fixture.language);
    std::string path = std::string(VELLUMIX_SYNTAX_FIXTURES) + "/" + fixture.file;
    std::vector<std::string> source = lines_of(path);
    std::vector<std::string> expected = lines_of(path + ".classes");
    ASSERT_GE(source.size(), 5u);
    ASSERT_EQ(source.size(), expected.size());
    Lexer lexer(language);
    int mismatches = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
      std::vector<TokenClass> classes(source[i].size());
      lexer.classify(source[i], classes.data());
      std::string got = letters_of(classes);
      std::string want = expected[i];
      while (!want.empty() && want.back() == '.') want.pop_back();
      if (got != want) {
        ++mismatches;
        ADD_FAILURE() << fixture.file << ":" << i + 1 << "\n  line:     " << source[i]
                      << "\n  expected: " << expected[i] << "\n  got:      " << got;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace vellumix::syntax
