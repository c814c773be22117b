// The lexer's own rules: what goes on from line to line and what stops
// it, lines too long to lex, bytes outside ASCII, and the states it leaves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/languages.h"
#include "syntax/lexer.h"

namespace vellumix::syntax {
namespace {

constexpr char letters[] = ".kcspn+-h";

std::string letters_of(const std::vector<TokenClass>& classes) {
  std::string text;
  for (TokenClass type : classes) text += letters[static_cast<int>(type)];
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The lines lexed in turn, their letters joined by '|'.
std::string lex(Lexer& lexer, const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) {
    std::vector<TokenClass> classes(line.size());
    lexer.classify(line, classes.data());
    if (!all.empty() || &line != &lines.front()) all += '|';
    all += letters_of(classes);
  }
  return all;
}

std::string lex(const char* language, const std::vector<std::string>& lines) {
  Lexer lexer(language_named(language));
  return lex(lexer, lines);
}

TEST(Lexer, WhatGoesOnFromLineToLine) {
  struct Case {
    const char* language;
    std::vector<std::string> lines;
    const char* expected;
  };
  const Case cases[] = {
      // A block comment, then code after its close.
      {"c", {"a /* b", "c */ if"}, "..cccc|cccc.kk"},
      // A string goes on only after a backslash at the line's end.
      {"c", {"s = \"a\\", "b\"; if", "t = \"open", "if"}, "....sss|ss..kk|....sssss|kk"},
      // A preprocessor line continued, and the line after it code again.
      {"c", {"#define A \\", "  1 /* c */", "int"}, "ppppppppppp|ppppccccccc|kkk"},
      // Rust's comments nest: one close is not enough.
      {"rust", {"/* a /* b", "c */ d */ fn"}, "ccccccccc|ccccccccc.kk"},
      // Lua's levels: "]]" does not close a [==[ string.
      {"lua", {"x = [==[ a ]]", "]=] ]==] end"}, "....sssssssss|ssssssss.kkk"},
      {"lua", {"--[[ a", "b ]] if"}, "cccccc|cccc.kk"},
      // C++ raw strings close only on their own tag.
      {"cpp", {"R\"ab(x)\"", ")a\" )ab\" int"}, "ssssssss|ssssssss.kkk"},
      // Python's triple quotes, one quote kind not closing the other.
      {"python", {"x = '''a\"\"\"", "b''' if"}, "....sssssss|ssss.kk"},
      // An HTML tag's attributes, and a value, going on.
      {"html", {"<a href=\"x", "y\" id=z>t</a>"}, "kk......ss|ss.....k.kkkk"},
      {"html", {"<!-- a", "b --> <b>"}, "cccccc|ccccc.kkk"},
      // A script's text is no markup, even over lines, up to its end tag.
      {"html", {"<SCRIPT>a<b &amp;", "'</p>'</Script> &lt;"}, "kkkkkkkk|......kkkkkkkkk.nnnn"},
      {"html", {"<style", "type=\"x\">p<b", "</style>"}, "kkkkkk|.....sssk|kkkkkkkk"},
      {"xml", {"<script>a<b>"}, "kkkkkkkk.kkk"},
      // CSS: property names only within braces, over lines.
      {"css", {"a:b {", "  c: d;", "}", "e: f"}, "|..k||"},
      // A diff hunk counts its lines: a removed "-- x" is no heading, and
      // after the hunk "--- " is a heading again.
      {"diff", {"@@ -1,2 +1 @@", "--- x", " a", "--- b"}, "hhhhhhhhhhhhh|-----||hhhhh"},
      {"diff", {"@@ -1 +1 @@", "-a", "+b", "+c"}, "hhhhhhhhhhh|--|++|++"},
      // YAML: a key after list markers; an apostrophe inside a word opens
      // nothing.
      {"yaml", {"- - k: v", "a: it's"}, "....k|k"},
      // A heredoc ends only on a line that is its word: not ENDX, and
      // without "<<-" not an indented END either.
      {"sh", {"cat <<END", "ENDX", "  END", "END", "fi"}, "....sssss|ssss|sssss|sss|kk"},
      {"sh", {"x=$((1<<2)) <<< w", "if"}, ".....n..n|kk"},
      // Perl's POD goes to "=cut"; "= 1" at a line's start is no POD.
      {"perl", {"=head1 X", "text", "=cut", "= 1"}, "cccccccc|cccc|cccc|..n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lex(c.language, c.lines), c.expected) << c.language << ": " << c.lines.front();
  }
}

TEST(Lexer, ResetForgetsWhatWentOn) {
  Lexer lexer(language_named("c"));
  std::vector<TokenClass> classes(8);
  lexer.classify("/* open", classes.data());
  EXPECT_NE(lexer.state(), 0);
  lexer.reset();
  EXPECT_EQ(lexer.state(), 0);
  EXPECT_EQ(lex(lexer, {"int x;"}), "kkk");
}

TEST(Lexer, LongLineIsPlainAndKeepsTheState) {
  for (const char* name : {"c", "html", "diff", "css"}) {
    SCOPED_TRACE(name);
    Lexer lexer(language_named(name));
    std::vector<TokenClass> classes(Lexer::max_line + 1);
    std::string opening = name == std::string("html")   ? "<!-- a"
                          : name == std::string("diff") ? "@@ -1,5 +1,5 @@"
                          : name == std::string("css")  ? "a { /* x"
                                                        : "/* a";
    lexer.classify(opening, classes.data());
    int state = lexer.state();
    ASSERT_NE(state, 0);

    std::string longest(Lexer::max_line, '*');
    longest.replace(0, 6, "*/ -->");
    std::string too_long = longest + "x";
    lexer.classify(too_long, classes.data());
    EXPECT_EQ(letters_of(classes), "");
    EXPECT_EQ(lexer.state(), state);

    // A line of exactly max_line bytes is lexed: here it closes the comment.
    lexer.classify(longest, classes.data());
    EXPECT_NE(lexer.state(), state);
  }
}

TEST(Lexer, AnEmptyLineNeedsNoBuffer) {
  // Within a diff's hunk an empty line is a context line: it still counts.
  Lexer lexer(language_named("diff"));
  std::vector<TokenClass> classes(16);
  lexer.classify("@@ -1,2 +1,2 @@", classes.data());
  lexer.classify(" a", classes.data());
  lexer.classify("", nullptr);
  EXPECT_EQ(lexer.state(), 0);
  Lexer none(nullptr);
  none.classify("", nullptr);
  EXPECT_EQ(none.state(), 0);
}

TEST(Lexer, NoLanguageIsAllPlain) {
  Lexer lexer(nullptr);
  EXPECT_EQ(lex(lexer, {"int /* x", "\"y\" 12"}), "|");
  EXPECT_EQ(lexer.state(), 0);
  EXPECT_TRUE(state_is_valid(nullptr, 0));
}

TEST(Lexer, BytesFromEightyUpAreWordsNeverTokens) {
  struct Case {
    const char* language;
    std::string line;
    const char* expected;
  };
  const Case cases[] = {
      // Inside a word: "if" with a letter after it is no keyword.
      {"c", "if\xC3\xA9 \xC3\xA9if if", "..........kk"},
      // A byte from 0x80 up does not begin a number or a comment.
      {"c", "\xB0" "1 \xB3/", ""},
      // A character literal may hold one UTF-8 character.
      {"c", "'\xC3\xA9' '\xE2\x82\xAC'", "ssss.sssss"},
      {"sql", "SELECT \xC3\xA9select", "kkkkkk"},
      // CP437 box drawing in a comment stays in the comment.
      {"c", "// \xC4\xC4\xC4", "cccccc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lex(c.language, {c.line}), c.expected) << c.line;
  }
}

TEST(Lexer, StatesLeftAreValid) {
  const std::vector<std::string> lines = {
      "/* a", "\"b\\", "#define x \\", "<a b=\"c", "<!-- d", "@@ -3,2 +3,4 @@", "a { /* e",
      "R\"t(f", "r#\"g", "[==[ h", "'''i", "=pod", "#[[ j", "{ k", "`l",
  };
  for (std::string_view name : language_names()) {
    const Language* language = language_named(name);
    for (const std::string& line : lines) {
      Lexer lexer(language);
      std::vector<TokenClass> classes(line.size());
      lexer.classify(line, classes.data());
      EXPECT_TRUE(state_is_valid(language, lexer.state()))
          << name << ": " << line << " left " << lexer.state();
    }
  }
  EXPECT_FALSE(state_is_valid(language_named("c"), -1));
  EXPECT_FALSE(state_is_valid(language_named("c"), 0x7FFF));
  EXPECT_FALSE(state_is_valid(nullptr, 1));
}

}  // namespace
}  // namespace vellumix::syntax
