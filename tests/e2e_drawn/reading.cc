#include "reading.h"

#include <algorithm>
#include <ios>
#include <regex>
#include <sstream>

namespace drawn {
namespace {

std::string without_blanks(const std::string& line) {
  std::string kept;
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\f' && c != '\r') kept += c;
  }
  return kept;
}

void add_row(const std::string& line, std::vector<std::string>& rows) {
  static const std::regex stamp(R"(Printedon\d\d/\d\d/\d\dat\d\d:\d\d:\d\d)");
  std::string row = without_blanks(line);
  if (row.empty()) return;
  rows.push_back(std::regex_match(row, stamp) ? "Printedon<stamp>" : row);
}

// `rows` from `from` to `to` (within bounds), numbered from 1, the row at
// `mark` marked.
std::string excerpt(const std::vector<std::string>& rows, std::size_t from, std::size_t to,
                    std::size_t mark) {
  std::ostringstream out;
  for (std::size_t r = from; r < std::min(to, rows.size()); ++r) {
    out << (r == mark ? "\n  > " : "\n    ") << r + 1 << ": " << rows[r];
  }
  return out.str();
}

// Fixture rows: a line of the file for each, "\n" ended.
std::string lines(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

}  // namespace

std::vector<std::string> copied_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) add_row(line, rows);
  return rows;
}

std::vector<std::string> listing_rows(const std::vector<std::vector<std::u32string>>& raw) {
  std::vector<std::string> rows;
  for (const std::vector<std::u32string>& page : raw) {
    for (const std::u32string& row : page) add_row(utf8(row), rows);
  }
  return rows;
}

::testing::AssertionResult SameRows(const std::vector<std::string>& expected,
                                    const std::vector<std::string>& read) {
  std::size_t r = 0;
  while (r < expected.size() && r < read.size() && expected[r] == read[r]) ++r;
  if (r == expected.size() && r == read.size()) return ::testing::AssertionSuccess();
  const std::size_t from = r < 3 ? 0 : r - 3;
  return ::testing::AssertionFailure()
         << expected.size() << " rows expected, " << read.size() << " read; they part at row "
         << r + 1 << " (blanks left out)\n  expected:" << excerpt(expected, from, r + 6, r)
         << "\n  read:" << excerpt(read, from, r + 6, r);
}

std::vector<std::string> ReadingTest::write_fixture(bool beyond_bmp) {
  std::vector<std::string> rows = {
      "int main(void) {",
      "\tint x = 1;\t/* a tab before and after */",
      "\ta \u13a0 b\u16a0c \u13a0\u16a0",
      "\td \u2900 e\u2c00f \ua500 g\u2900\u2c00\ua500h",
      "\tk\x1bl\x0cm\x7fn\bo",
      "\x1b[1m at both ends \x07",
      "\tbox \u2554\u2550\u2557 caf\u00e9 \u03b1\u03b2 \u2500\u13a0\u2500",
  };
  for (int i = 8; i <= 64; ++i) rows.push_back("\tline(" + std::to_string(i) + ");");
  rows.push_back("\ton the second page: \u2900\x1b\u13a0 \x7f\u2c00");
  rows.push_back("}");
  write_file("READ.C", lines(rows));
  std::vector<std::string> args = {"READ.C"};
  if (beyond_bmp) {
    write_file("ASTRAL.C", lines({"h \U0001f600 i \U0001d400j", "\U0001d400\x1b\U0001f600 end"}));
    args.push_back("ASTRAL.C");
  }
  return args;
}

void ReadingTest::expect_reads_listing(const std::string& document, bool beyond_bmp,
                                       std::string (*read)(const std::string& document)) {
  // Cherokee and Runic are in FreeMono, a monospaced fallback; the arrow,
  // Glagolitic and Vai only in proportional fonts (DejaVu Serif,
  // FreeSerif, FreeSans); the face and the bold letter beyond the BMP in
  // DejaVu Sans and DejaVu Serif.
  for (char32_t c : U"\u13a0\u16a0\u2900\u2c00\ua500\U0001f600\U0001d400") {
    if (c == 0) break;
    if (family_has("DejaVu Sans Mono", c) || !font_has(c)) {
      GTEST_SKIP() << "the installed fonts do not fit the fixture: U+" << std::hex << unsigned(c)
                   << (font_has(c) ? " is in DejaVu Sans Mono" : " is in no font");
    }
  }
  const std::vector<std::string> args = write_fixture(beyond_bmp);
  std::vector<std::string> drawn_args = args;
  drawn_args.push_back("--printer=" + document);
  print_ok(drawn_args);
  const std::vector<std::string> expected = listing_rows(raw_rows(args, Encoding::utf8));
  EXPECT_TRUE(SameRows(expected, copied_rows(read(path(document)))));
}

}  // namespace drawn
