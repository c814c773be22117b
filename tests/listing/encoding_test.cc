#include "listing/encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "tests/support/utf8.h"

namespace vellumix {
namespace {

TEST(EncodingNamed, KnowsTheNamesIgnoringCase) {
  struct Case {
    const char* name;
    std::optional<Encoding> encoding;
  } cases[] = {
      {"utf-8", Encoding::utf8},        {"UTF8", Encoding::utf8},
      {"Cp437", Encoding::cp437},       {"latin-1", Encoding::latin1},
      {"LATIN1", Encoding::latin1},     {"ISO-8859-1", Encoding::latin1},
      {"cp1252", Encoding::cp1252},     {"", std::nullopt},
      {"utf-16", std::nullopt},         {"bytes", std::nullopt},
      {"utf-8 ", std::nullopt},         {"cp12520", std::nullopt},
      {"Windows-1252", Encoding::cp1252}, {"IBM437", Encoding::cp437},
      {"UTF-8", Encoding::utf8},        {"windows1252", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(encoding_named(c.name), c.encoding) << c.name;
}

TEST(IsValidUtf8, AcceptsShortestFormsOnly) {
  struct Case {
    std::string block;
    bool more_follows;
    bool valid;
  } cases[] = {
      {"", false, true},
      {"plain ASCII text, longer than one word", false, true},
      {"caf\xC3\xA9 \xE2\x95\x90 \xF0\x9F\x98\x80", false, true},
      {"\xF4\x8F\xBF\xBF", false, true},              // U+10FFFF
      {"\xEF\xBF\xBF", false, true},                  // U+FFFF
      {"\xF4\x90\x80\x80", false, false},             // past U+10FFFF
      {"\xC0\xAF", false, false},                     // overlong "/"
      {"\xC1\xBF", false, false},                     // overlong
      {"\xE0\x9F\xBF", false, false},                 // overlong 3 bytes
      {"\xF0\x8F\xBF\xBF", false, false},             // overlong 4 bytes
      {"\xED\xA0\x80", false, false},                 // surrogate D800
      {"\xED\xBF\xBF", false, false},                 // surrogate DFFF
      {"\xED\x9F\xBF", false, true},                  // U+D7FF
      {"\x80", false, false},                         // lone continuation
      {"abcdefgh\xFF", false, false},                 // after an ASCII word
      {"\xF5\x80\x80\x80", false, false},
      {"\xC3", false, false},                         // cut, nothing follows
      {"\xC3", true, true},                           // cut, more follows
      {"abcdefgh\xF0\x9F\x98", true, true},
      {"abcdefgh\xF0\x9F\x98", false, false},
      {"\xE0\x80", true, false},                      // cut but already overlong
      {"\xED\xA0", true, false},                      // cut but a surrogate
      {"\xC3\xA9\xC3", true, true},
      {"\xC3" "a", true, false},                      // broken, not cut
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.block, c.more_follows), c.valid)
        << ::testing::PrintToString(c.block) << " more_follows " << c.more_follows;
  }
}

std::string times(const std::string& text, std::size_t count) {
  std::string all;
  for (std::size_t i = 0; i < count; ++i) all += text;
  return all;
}

// Whether a block reads as UTF-8; which single-byte encoding a block that
// does not is read in is the next test's.
TEST(GuessEncoding, Utf8WhenNineteenOfTwentyHighBytesAreWellFormed) {
  const std::string quoted = "\xE2\x80\x98installed\xE2\x80\x99 ";  // 'installed'
  const std::string acute = "\xC3\xA9";                          // é, 2 bytes
  struct Case {
    const char* what;
    std::string block;
    bool more_follows;
    bool utf8;
  } cases[] = {
      {"pure UTF-8", "caf" + acute + " \xE2\x95\x90\xE2\x94\x80 \xF0\x9F\x98\x80\n", false, true},
      {"one stray Latin-1 byte on line 1 among many UTF-8 characters",
       "/* caf\xE9 */\n" + times(quoted + "\n", 40), false, true},
      {"a few stray bytes", times(quoted, 30) + "\x93x\x94\xA0", false, true},
      {"95% exactly: 38 of 40", times(acute, 19) + "\xFF\xFE", false, true},
      {"below 95%: 36 of 38", times(acute, 18) + "\xFF\xFE", false, false},
      {"continuation bytes alone are stray", times(acute, 18) + "\xA9\xA9", false, false},
      // C9 BB is valid UTF-8 (U+027B) by chance: one such pair among box
      // drawing does not make the file UTF-8.
      {"CP437 with a pair that reads as UTF-8", "\xC9\xBB \xC9\xCD\xCD\xBB\n\xC8\xCD\xCD\xBC\n", false,
       false},
      {"no byte above 127: ASCII is UTF-8", "int main(void) { return 0; }\n", false, true},
      {"empty", "", false, true},
      {"cut at the end, more follows", "x = \xE2\x95", true, true},
      {"cut lead byte, more follows", "x = \xF0", true, true},
      {"cut at the end of the whole text", "x = \xE2\x95", false, false},
      {"overlong forms are stray", times("\xC0\xAF", 10), false, false},
      {"surrogates are stray", times("\xED\xA0\x80", 10), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(guess_encoding(c.block, c.more_follows) == Encoding::utf8, c.utf8) << c.what;
  }
}

// A block that is not UTF-8 reads as CP437 or Windows-1252 by where its
// bytes above 127 stand: next to letters as Latin-1 letters, or as
// Windows-1252's quotes, or in runs and among blanks as CP437's boxes.
TEST(GuessEncoding, ASingleByteFileReadsAsItsBytesSay) {
  struct Case {
    const char* what;
    std::string block;
    Encoding guessed;
  } cases[] = {
      {"Latin-1 French prose",
       "#!/bin/sh\n# Engendr\xE9 par le script de r\xE9" "f\xE9rence, \xE0 ne pas modifier.\n"
       "# Les donn\xE9" "es d\xE9j\xE0 lues sont \xAB\xA0" "conserv\xE9" "es\xA0\xBB.\n"
       "echo \"Termin\xE9 ; \xE7" "a suffit.\"\n",
       Encoding::cp1252},
      {"Latin-1 German prose",
       "/* Gr\xFC\xDF" "e aus M\xFCnchen: \xC4pfel, \xD6l und sch\xF6ne Stra\xDF" "en.\n"
       " * F\xFCr GR\xDC\xDF" "E siehe \xA7 3. */\n",
       Encoding::cp1252},
      {"one Latin-1 letter in ASCII", "int x; /* na\xEFve */\n", Encoding::cp1252},
      {"the copyright sign alone", "Copyright \xA9 1998 Free Software\n", Encoding::cp1252},
      {"Windows-1252 quotes, apostrophe, dashes and ellipsis",
       "\x93Hello,\x94 she said \x96 it\x92s done\x85 \x91quoted\x92 \x84" "Anf\xFChrung\x93\n",
       Encoding::cp1252},
      {"CP437 double box", "\xC9\xCD\xCD\xCD\xBB\n\xBA box \xBA\n\xC8\xCD\xCD\xCD\xBC\n",
       Encoding::cp437},
      {"CP437 single rules and corners", "\xC4\xC4\xC4\xC4\xC4\xC4 \xB3 \xDA\xBF\xC0\xD9\n",
       Encoding::cp437},
      {"CP437 shades and blocks", "\xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB\n\xDC\xDC\xDF\xDF\n",
       Encoding::cp437},
      {"CP437 boxes at line starts, text beside them",
       "\xDA\xC4\xC4\xC4\xC4\xBF\n\xB3Menu\xB3\n\xC3\xC4Open\n\xC0\xC4\xC4\xC4\xC4\xD9\n",
       Encoding::cp437},
      {"CP437 German prose", "Gr\x81\xE1" "e f\x81r sch\x94ne T\x84ler\n", Encoding::cp437},
      {"a DOS menu: boxes outnumber its accented letters",
       "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\n\xBA Men\x81 \xBA\n\xBA Datei\xBA\n"
       "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\n",
       Encoding::cp437},
      {"a Latin-1 file with one box-like byte", "r\xE9sum\xE9, caf\xE9, na\xEFve \xBB\n",
       Encoding::cp1252},
      {"nothing either way", "\xA3 5\n", Encoding::cp1252},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(guess_encoding(c.block, false), c.guessed) << c.what;
    EXPECT_EQ(guess_encoding(c.block, true), c.guessed) << c.what;
  }
}

TEST(EncodingTitle, NamesWhatTheMessageSaysAndEncodingTakes) {
  for (Encoding e : {Encoding::utf8, Encoding::cp437, Encoding::latin1, Encoding::cp1252}) {
    EXPECT_EQ(encoding_named(encoding_title(e)), e) << encoding_title(e);
  }
  EXPECT_EQ(encoding_title(Encoding::cp1252), "Windows-1252");
  EXPECT_EQ(encoding_title(Encoding::cp437), "CP437");
}

// Only the first 64 KiB count; a sequence cut by that edge counts as
// well-formed, since the file goes on.
TEST(GuessEncoding, TheFirst64KiBDecide) {
  ASSERT_EQ(guess_block, 65536u);
  const std::string ascii(guess_block - 1, 'a');
  const std::string stray = times("\xFF", 1000);
  struct Case {
    const char* what;
    std::string block;
    Encoding guessed;
  } cases[] = {
      {"a sequence cut at the edge, stray bytes after it", ascii + "\xE2\x95\x90" + stray,
       Encoding::utf8},
      {"a stray byte at the edge, UTF-8 after it", ascii + "\xFF" + times("\xC3\xA9", 1000),
       Encoding::cp1252},
      {"nothing above 127 before the edge", ascii + "a" + times("\xC3\xA9", 1000),
       Encoding::utf8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(guess_encoding(c.block, false), c.guessed) << c.what;
    EXPECT_EQ(guess_encoding(c.block, true), c.guessed) << c.what;
  }
  // The last full sequence before the edge, then a stray byte just after.
  EXPECT_EQ(guess_encoding(std::string(guess_block - 2, 'a') + "\xC3\xA9" + "\xFF", false),
            Encoding::utf8);
}

TEST(DecodeOne, ReadsEachEncoding) {
  struct Case {
    std::string bytes;
    Encoding encoding;
    char32_t code_point;
    std::size_t length;
  } cases[] = {
      {"A", Encoding::utf8, 'A', 1},
      {"\xC3\xA9x", Encoding::utf8, 0xE9, 2},
      {"\xE2\x95\x90", Encoding::utf8, 0x2550, 3},
      {"\xF0\x9F\x98\x80", Encoding::utf8, 0x1F600, 4},
      // Not valid UTF-8: the first byte alone, as CP437.
      {"\xCD=", Encoding::utf8, 0x2550, 1},
      {"\xCD\xBB", Encoding::utf8, 0x037B, 2},
      {"\xC0\xAF", Encoding::utf8, 0x2514, 1},
      {"\xED\xA0\x80", Encoding::utf8, 0x03C6, 1},
      {"\xF4\x90\x80\x80", Encoding::utf8, 0x2320, 1},
      {"\xE2\x95", Encoding::utf8, 0x0393, 1},  // cut by the end
      {"\x80", Encoding::utf8, 0x00C7, 1},
      {"\xCD\xBB", Encoding::cp437, 0x2550, 1},
      {"\xBB", Encoding::cp437, 0x2557, 1},
      {"\xB0", Encoding::cp437, 0x2591, 1},
      {"\xDB", Encoding::cp437, 0x2588, 1},
      {"\xE1", Encoding::cp437, 0x00DF, 1},
      {"\xFF", Encoding::cp437, 0x00A0, 1},
      {"\x1B", Encoding::cp437, 0x1B, 1},
      {"\xC4", Encoding::bytes, 0x2500, 1},
      {"\xC3\xA9", Encoding::latin1, 0xC3, 1},
      {"\x85", Encoding::latin1, 0x85, 1},
      {"\x80", Encoding::cp1252, 0x20AC, 1},
      {"\x93", Encoding::cp1252, 0x201C, 1},
      {"\x9F", Encoding::cp1252, 0x0178, 1},
      {"\xA0", Encoding::cp1252, 0x00A0, 1},
      {"\xE9", Encoding::cp1252, 0x00E9, 1},
      {"\x81", Encoding::cp1252, 0xFFFD, 1},
      {"\x8D", Encoding::cp1252, 0xFFFD, 1},
      {"\x8F", Encoding::cp1252, 0xFFFD, 1},
      {"\x90", Encoding::cp1252, 0xFFFD, 1},
      {"\x9D", Encoding::cp1252, 0xFFFD, 1},
  };
  for (const Case& c : cases) {
    Decoded d = decode_one(c.bytes, c.encoding);
    EXPECT_EQ(d.code_point, c.code_point) << ::testing::PrintToString(c.bytes) << " " << int(c.encoding);
    EXPECT_EQ(d.length, c.length) << ::testing::PrintToString(c.bytes) << " " << int(c.encoding);
  }
}

// Every scalar value comes back whole from its UTF-8 form, and every
// proper prefix of that form is a cut sequence: valid only if more follows.
TEST(DecodeOne, Utf8RoundTripsEveryScalarValue) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string s = testing::utf8(std::u32string(1, c));
    Decoded d = decode_one(s, Encoding::utf8);
    ASSERT_EQ(d.code_point, c);
    ASSERT_EQ(d.length, s.size());
    ASSERT_TRUE(is_valid_utf8(s, false)) << std::hex << c;
    for (std::size_t cut = 1; cut < s.size(); ++cut) {
      ASSERT_TRUE(is_valid_utf8(s.substr(0, cut), true)) << std::hex << c;
      ASSERT_FALSE(is_valid_utf8(s.substr(0, cut), false)) << std::hex << c;
    }
  }
}

// The rules read plainly: the length the lead byte's bits give, that many
// continuation bytes, and a value that needs that length and is a scalar
// value; otherwise the lead byte stands alone.
std::size_t rule_length(const std::string& s) {
  const unsigned b0 = static_cast<unsigned char>(s[0]);
  const std::size_t n = b0 < 0x80          ? 1
                        : (b0 >> 5) == 0x6  ? 2
                        : (b0 >> 4) == 0xE  ? 3
                        : (b0 >> 3) == 0x1E ? 4
                                            : 1;
  if (n == 1 || s.size() < n) return 1;
  char32_t c = b0 & (0xFFu >> (n + 1));
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 1;
    c = c << 6 | (b & 0x3F);
  }
  constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 1;
  return n;
}

// Over every lead and second byte, with a few third and fourth bytes.
TEST(DecodeOne, Utf8FollowsTheRulesForEveryLeadAndSecondByte) {
  for (int b0 = 0; b0 < 0x100; ++b0) {
    for (int b1 = 0; b1 < 0x100; ++b1) {
      for (int tail : {0x41, 0x80, 0xBF, 0xC0}) {
        const std::string s{char(b0), char(b1), char(tail), char(tail)};
        const std::size_t expected = rule_length(s);
        const Decoded d = decode_one(s, Encoding::utf8);
        ASSERT_EQ(d.length, expected) << std::hex << b0 << " " << b1 << " " << tail;
        const bool valid = expected > 1 || b0 < 0x80;
        ASSERT_EQ(is_valid_utf8(s.substr(0, expected), false), valid)
            << std::hex << b0 << " " << b1 << " " << tail;
        const std::optional<Decoded> one = utf8_character(s);
        ASSERT_EQ(one.has_value(), valid) << std::hex << b0 << " " << b1 << " " << tail;
        if (valid) {
          ASSERT_EQ(one->code_point, d.code_point);
          ASSERT_EQ(one->length, d.length);
        }
        if (!valid) {
          // The lead byte alone, as its CP437 character.
          ASSERT_EQ(d.code_point, decode_one(s.substr(0, 1), Encoding::cp437).code_point);
        }
      }
    }
  }
}

TEST(Cp437, EveryByteIsItsOwnCharacter) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char byte = char(b);
    const char32_t c = decode_one(std::string_view(&byte, 1), Encoding::cp437).code_point;
    if (b < 0x80) {
      EXPECT_EQ(c, char32_t(b));
    } else {
      EXPECT_GE(c, 0xA0u) << b;  // no C1 control in the upper half
    }
    EXPECT_EQ(decode_one(std::string_view(&byte, 1), Encoding::bytes).code_point, c);
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Utf8Cut, NeverSplitsACharacter) {
  const std::string text = "a\xC3\xA9\xE2\x95\x90\xF0\x9F\x98\x80z";  // a, é, ═, 😀, z
  struct Case {
    std::size_t limit;
    std::size_t end;
  } cases[] = {
      {0, 0}, {1, 1}, {2, 1}, {3, 3},   {4, 3},   {5, 3},   {6, 6},
      {7, 6}, {8, 6}, {9, 6}, {10, 10}, {11, 11}, {12, 11}, {500, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_cut(text, c.limit), c.end) << "limit " << c.limit;
}

}  // namespace
}  // namespace vellumix
