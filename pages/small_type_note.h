#pragma once

#include <string>

namespace vellumix {

// Type below this is hard to read on paper.
inline constexpr double smallest_easy_type = 6;

// The note for a document whose rows are drawn in type smaller than
// smallest_easy_type points (a wide -w, two pages a sheet): one line
// without its line end, "" for type that size or larger.
//   vellumix: the type is 4.6 pt, smaller than 6 pt; --nup=1 or a wider
//   paper gives larger type
// With one page a sheet the note suggests a wider paper or a smaller -w.
std::string small_type_note(double type_size, int pages_per_sheet);

}  // namespace vellumix
