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

// Every quoting form a language knows, in the shapes real files have: the
// string, comment or expression ends where the language ends it.
TEST(Lexer, QuotingFormsEndWhereTheLanguageEndsThem) {
  struct Case {
    const char* language;
    std::vector<std::string> lines;
    const char* expected;
  };
  const Case cases[] = {
      // A shell's escapes outside quotes, $'...', and variables within
      // double quotes.
      {"sh", {"echo 'it'\\''s' \\\"q\\\" $'a\\'b' \"x $y\""},
       "kkkk.ssss..sss.......sssssss.ssspps"},
      // Keywords only as whole words of a command line; numbers too.
      {"sh", {"grep -e --function */printf a=if x1 2>&1"}, "....................................n..n"},
      {"sh", {"cat << EOF", "it's", "EOF", "if"}, "....ssssss|ssss|sss|kk"},
      // Perl's quote-like operators with any delimiters, brackets nesting.
      {"perl", {"my @w = qw(a 'b c); $s =~ s{a'}{b\"}g;"}, "kk......ssssssssss..pp....ssssssssss"},
      {"perl", {"tr/a-z'/A-Z/; y/'/\"/; m#it's#; q[a [n'] b]"},
       "ssssssssssss..ssssss..sssssss..sssssssssss"},
      {"perl", {"print << \"EOT\";", "it's", "EOT", "if ($1) {}"}, "kkkkk.ssssssss|ssss|sss|kk..pp"},
      {"perl", {"my @f = split /'/, $x; $y = $a / $b / 2;"}, "kk......kkkkk.sss..pp..pp...pp...pp...n"},
      // JavaScript: a regular expression where a value cannot stand; a
      // keyword after '.' is a member.
      {"javascript", {"s = s.replace(/\\/*$/, \"\") // x"}, "..............ssssss..ss..cccc"},
      {"javascript", {"var re = /[\"'/]/g, n = a / b / c;"}, "kkk......ssssssss"},
      {"javascript", {"config.get(x); if (x) return /a/.test(y);"}, "...............kk.....kkkkkk.sss"},
      // A template's ${...} is code: a backtick within it does not close
      // the template.
      {"javascript", {"t = `a ${f(`x`)} b` + 1"}, "....sssss......ssss...n"},
      // Ruby's %-literals and regular expressions; '%' as an operator.
      {"ruby", {"a = %w[it's b] + %q(x\"y) + %r{'}", "d = 5 % 3"},
       "....ssssssssss...sssssss...sssss|....n...n"},
      {"ruby", {"b = x =~ /it's/ ? 1 : 2"}, ".........ssssss...n...n"},
      // YAML: a block scalar's lines are a string; a plain scalar is a
      // number or a keyword only when it is one whole, and quotes within
      // it are text.
      {"yaml",
       {"run: |", "  echo \"it's\" # x", "  make -j4", "os: macos-12", "n: 12", "q: it's \"x\"", "t: true"},
       "kkk|..sssssssssssssss|..ssssssss|kk|k..nn|k|k..kkkk"},
      {"yaml", {"- name: x", "  run: >-", "    a: b", "  with: 1"}, "..kkkk|..kkk|....ssss|..kkkk..n"},
      // Keywords a language has, and only where they are keywords.
      {"sql", {"SELECT $1 USING ANY RETURNING STRICT"}, "kkkkkk.pp.kkkkk.kkk.kkkkkkkkk.kkkkkk"},
      {"fortran", {"use m, only: a", "integer, value, bind(c) :: n"}, "kkk....kkkk|kkkkkkk..kkkkk..kkkk"},
      {"css", {"p { -moz-hyphens: auto; margin: -1px }"}, "....kkkkkkkkkkkk........kkkkkk...nnn"},
      {"python", {"m = self.match(x) if not re.match"}, "..................kk.kkk"},
      {"c", {"p->if_x = s.default; x.for = 1;"}, ".............................n"},
      {"go", {"x.type = v.range"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lex(c.language, c.lines), c.expected) << c.language << ": " << c.lines.front();
  }
}

// A language's trickiest quoting forms, each followed by a line of plain
// code: the form ends where it should (or, where it cannot be right, at
// its line's end), and the code after it is drawn plain.
TEST(Lexer, NoQuotingFormRunsOn) {
  struct Case {
    const char* language;
    std::vector<std::vector<std::string>> forms;
  };
  const Case cases[] = {
      {"sh",
       {{"echo 'it'\\''s'"}, {"echo \\\"a"}, {"echo $'a\\'b'"}, {"echo $\"a\""},
        {"x=\"$(printf '%s' \"$y\")\""}, {"echo ${x:-'a'}"}, {"cat <<'EOF'", "it's", "EOF"},
        {"cat <<-EOF", "\t\"", "\tEOF"}, {"msg='left open", "fi"}, {"  x=\"open", "  done"}}},
      {"perl",
       {{"qw(a 'b)"}, {"q{it's}"}, {"qq{a \"b\" {c}}"}, {"m/it's/"}, {"s/'/\"/g"}, {"s{a}", "{'}x"},
        {"tr/'//"}, {"y/'//"}, {"$x =~ /\"/"}, {"print << \"EOT\";", "it's", "EOT"},
        {"my $s = $';"}, {"split /'/, $x"}, {"=pod", "it's", "=cut"}}},
      {"javascript",
       {{"s.replace(/\\/*$/, \"\")"}, {"x = /'/"}, {"x = /\"/g"}, {"x = /[/]'/"}, {"'a\\'b'"},
        {"x = \"open"}, {"`a ${b} c`"}, {"`a ${f(`x`)} b`"}, {"`a", "b`"}, {"/* a */ x = 1 / 2"}}},
      {"typescript", {{"x = /'/"}, {"'a\\'b'"}, {"x = 'open"}}},
      {"python",
       {{"'''a'''"}, {"r'\\d'"}, {"f\"{x!r}\""}, {"b'\\''"}, {"'open"}, {"\"\"\"a", "b\"\"\""}}},
      {"c", {{"\"a\\\"b\""}, {"'\\''"}, {"\"open"}, {"'\"'"}, {"/* a", "b */"}}},
      {"cpp", {{"R\"x(a)\"b)x\""}, {"u8\"a\""}, {"'\\''"}, {"1'000'000"}}},
      {"csharp", {{"@\"a\"\"b\""}, {"$\"{a}\""}, {"\"\"\"a\"\"\""}}},
      {"java", {{"\"a\\\"b\""}, {"'\\''"}, {"\"\"\"", "a\"", "\"\"\""}}},
      {"go", {{"`a\"b`"}, {"'\\''"}, {"\"a\\\"b\""}}},
      {"rust", {{"r#\"a\"b\"#"}, {"b'\\''"}, {"&'a str"}, {"/* a /* b */ c */"}}},
      {"ruby",
       {{"%w[it's]"}, {"%q(a\"b)"}, {"%r{'}"}, {"x =~ /'/"}, {"x = <<~EOS", "it's", "EOS"},
        {"'a\\'b'"}, {"=begin", "it's", "=end"}}},
      {"lua", {{"[==[ a ]] ]==]"}, {"--[[ x ]]"}, {"'a\\'b'"}, {"\"open"}}},
      {"yaml",
       {{"run: |", "  it's \"x"}, {"os: macos-12"}, {"q: it's"}, {"k: \"a\\\"b\""}, {"k: 'it''s'"}}},
      {"sql", {{"'it''s'"}, {"\"a\"\"b\""}, {"-- it's"}}},
      {"make", {{"x = it's"}, {"\techo \"a'b\""}, {"$(x)'"}}},
      {"cmake", {{"[==[ a ]] ]==]"}, {"\"a\\\"b\""}}},
      {"css", {{"a { content: \"a\\\"b\"; }"}, {"a { b: '\\'' }"}}},
      {"toml", {{"a = 'it\\'"}, {"b = \"\"\"x\"\"\""}}},
      {"pascal", {{"s := 'it''s';"}, {"{ a }"}}},
      {"fortran", {{"s = 'it''s'"}, {"s = \"a\"\"b\""}}},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& form : c.forms) {
      Lexer lexer(language_named(c.language));
      lex(lexer, form);
      EXPECT_EQ(lex(lexer, {"zz yy"}), "") << c.language << ": " << form.front();
    }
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
