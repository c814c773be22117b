#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vellumix {

// The characters a surface drew as U+FFFD because no installed font has
// them, for the note that ends the run.
class MissingGlyphs {
 public:
  // How many of them are named in the note.
  static constexpr std::size_t shown = 5;

  // Adds c, which must not have been added before (a surface looks each
  // character up once).
  void add(char32_t c) {
    if (first_.size() < shown) first_.push_back(c);
    ++count_;
  }
  // How many different characters there were.
  std::size_t count() const { return count_; }
  // The first few of them, at most `shown`, in the order they were met.
  const std::vector<char32_t>& first() const { return first_; }

 private:
  std::size_t count_ = 0;
  std::vector<char32_t> first_;
};

// The note for the characters that had no glyph: one line without its
// line end, "" when there were none.
//   vellumix: 2 characters had no glyph (U+4E2D, U+1F44D); a font that
//   covers them (for example Noto Sans Mono CJK for CJK) would draw them
// More than `shown` end the list with ", ...".
std::string missing_glyphs_note(const MissingGlyphs& missing);

}  // namespace vellumix
