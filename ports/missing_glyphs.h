#pragma once

#include <cstddef>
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

}  // namespace vellumix
