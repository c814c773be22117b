// A diff's hunk headers read into the lines they add, change and remove,
// the marks of each line walked forward, and the lines --changes-only
// prints around them.

#include "listing/changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumix {
namespace {

std::string text_of(const Hunk& h) {
  return std::to_string(h.old_first) + "," + std::to_string(h.old_count) + " " +
         std::to_string(h.new_first) + "," + std::to_string(h.new_count);
}

TEST(Changes, HunkHeaders) {
  struct Case {
    const char* line;
    const char* expected;  // "" when it is no header
  };
  const Case cases[] = {
      {"@@ -12,3 +12,4 @@", "12,3 12,4"},
      {"@@ -5 +5 @@ int main(void)", "5,1 5,1"},   // counts of 1 left out, a function after
      {"@@ -0,0 +1,3 @@", "0,0 1,3"},             // a new file
      {"@@ -7,2 +6,0 @@", "7,2 6,0"},             // removed after line 6
      {"@@ -1 +0,0 @@", "1,1 0,0"},               // everything removed
      {"@@@ -1,2 -1,2 +1,3 @@@", ""},             // a combined diff
      {"@@ -1,2 +1,2", ""},                       // not closed
      {"@@ -a +1 @@", ""},
      {"@@ -1,2 +0,2 @@", ""},                    // line 0 with lines
      {"@@ -1 +99999999999999999999999 @@", ""},  // does not fit
      {"+@@ -1 +1 @@", ""},
      {"--- a/file", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    Hunk hunk;
    const bool read = read_hunk_header(c.line, hunk);
    EXPECT_EQ(read ? text_of(hunk) : std::string(), c.expected) << c.line;
  }
}

std::vector<Hunk> hunks_of(const std::vector<std::string>& diff) {
  DiffHunks hunks;
  for (const std::string& line : diff) hunks.line(line);
  return hunks.hunks();
}

// Each line's marks as a letter: a added, c changed, '.' none; with '^'
// when lines were removed above it and 'v' below.
std::string marks_of(const std::vector<Hunk>& hunks, std::uint64_t lines, std::uint64_t step = 1) {
  ChangeMarks marks(hunks);
  std::string out;
  for (std::uint64_t line = 1; line <= lines; line += step) {
    const LineMarks m = marks.at(line);
    out += m.change == LineChange::added ? 'a' : m.change == LineChange::changed ? 'c' : '.';
    if (m.removed_above) out += '^';
    if (m.removed_below) out += 'v';
    out += ' ';
  }
  return out;
}

TEST(Changes, MarksOfEachLine) {
  const std::vector<std::string> diff = {
      "diff --git a/f b/f", "index 1..2 100644", "--- a/f", "+++ b/f",
      "@@ -0,0 +1 @@",      "+new first line",  // line 1 added
      "@@ -3 +4 @@",        "-old", "+new",     // line 4 changed
      "@@ -6,2 +6,0 @@",    "-gone", "-gone",   // removed after line 6
      "@@ -9,0 +8,2 @@",    "+a", "+b",         // lines 8 and 9 added
      "@@ -12 +11,0 @@",    "-last",            // removed after line 11, the file's last
  };
  const std::vector<Hunk> hunks = hunks_of(diff);
  ASSERT_EQ(hunks.size(), 5u);
  EXPECT_EQ(marks_of(hunks, 11), "a . . c . .v .^ a a . .v ");
  // Lines passed over (pages left out) still find their own marks.
  EXPECT_EQ(marks_of(hunks, 11, 3), "a c .^ . ");
  // Everything removed: a mark above line 1 (a file now empty asks none).
  EXPECT_EQ(marks_of(hunks_of({"@@ -1,3 +0,0 @@"}), 1), ".^ ");
  // No hunks, and hunks out of order left out.
  EXPECT_EQ(marks_of({}, 2), ". . ");
  EXPECT_EQ(marks_of(hunks_of({"@@ -5 +5 @@", "@@ -1 +1 @@", "@@ -7 +7 @@"}), 7),
            ". . . . c . c ");
}

std::string ranges_of(const std::vector<Hunk>& hunks, std::uint64_t context) {
  std::string out;
  for (const LineRange& r : lines_to_print(hunks, context)) {
    out += std::to_string(r.first) + "-" + std::to_string(r.last) + " ";
  }
  return out;
}

TEST(Changes, LinesToPrintWithContext) {
  const std::vector<Hunk> hunks =
      hunks_of({"@@ -2 +2 @@", "@@ -10 +10,2 @@", "@@ -16,2 +17,0 @@", "@@ -30,0 +30 @@"});
  // Context cut at line 1; a removal shows the lines on each side of it.
  EXPECT_EQ(ranges_of(hunks, 3), "1-5 7-20 27-33 ");
  // Wider context joins what touches or overlaps.
  EXPECT_EQ(ranges_of(hunks, 5), "1-22 25-35 ");
  // No context: the lines themselves, and a removal's two neighbours.
  EXPECT_EQ(ranges_of(hunks, 0), "2-2 10-11 17-18 30-30 ");
  // A removal before the first line.
  EXPECT_EQ(ranges_of(hunks_of({"@@ -1,2 +0,0 @@"}), 2), "1-2 ");
  EXPECT_EQ(ranges_of({}, 3), "");
}

}  // namespace
}  // namespace vellumix
