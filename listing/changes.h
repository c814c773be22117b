#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vellumix {

// What a diff says of a file's lines, read from the hunk headers of
// `git diff --no-color --no-ext-diff -U0` ("@@ -12,3 +12,4 @@"): which
// lines of the new file are added or changed, and where lines were removed.
// The drawn pages mark them in the margin; --changes-only prints the hunks
// alone, with context.

// One hunk: old_count lines from old_first replaced by new_count lines
// from new_first. With new_count 0 the lines were removed after line
// new_first of the new file (0: before its first line).
struct Hunk {
  std::uint64_t old_first = 0, old_count = 0;
  std::uint64_t new_first = 0, new_count = 0;
};

// Reads one line of the diff as a hunk header; false (and hunk untouched)
// for any other line, including a combined diff's "@@@" and a header whose
// numbers do not read.
bool read_hunk_header(std::string_view line, Hunk& hunk);

// The hunks of a diff, fed its lines in order. A hunk that does not come
// after the one before (which git never writes) is left out, so the marks
// can be walked once, forward.
class DiffHunks {
 public:
  void line(std::string_view line);
  const std::vector<Hunk>& hunks() const { return hunks_; }

 private:
  std::vector<Hunk> hunks_;
};

// How a line stands in the margin.
enum class LineChange : std::uint8_t { none, added, changed };

struct LineMarks {
  LineChange change = LineChange::none;
  bool removed_above = false;  // lines were removed just before this one
  bool removed_below = false;  // and just after it
};

// The marks of each line, asked for in increasing order of lines (lines
// may be passed over). A removal between two lines is told to both: the
// line after it (removed_above) and the line before it (removed_below).
class ChangeMarks {
 public:
  explicit ChangeMarks(const std::vector<Hunk>& hunks) : hunks_(hunks) {}
  LineMarks at(std::uint64_t line);

 private:
  const std::vector<Hunk>& hunks_;
  std::size_t next_ = 0;
};

// A stretch of the file's lines, first to last, both included.
struct LineRange {
  std::uint64_t first = 0, last = 0;
};

// The lines --changes-only prints: each hunk's new lines with `context`
// lines on each side (a removal, at least the line on each side of it),
// stretches that touch or overlap joined, in order, from line 1 on. The
// last may reach past the file's end, which ends it.
std::vector<LineRange> lines_to_print(const std::vector<Hunk>& hunks, std::uint64_t context);

}  // namespace vellumix
