#pragma once

#include <cstddef>

namespace vellumix {

// The most bytes a title takes: the one --title gives, a job's name in the
// queue (the files' names joined, then cut with "..."), and a drawn
// document's title (its files' titles joined, cut at a whole character).
// It keeps a drawn page's header to a few rows and a queue's list readable.
inline constexpr std::size_t longest_title = 200;

}  // namespace vellumix
