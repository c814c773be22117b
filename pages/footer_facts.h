#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumix {

// What a page's footer says that the rows do not: found by the run, asked
// for by the drawn pages once a file and once a run.
class FooterFacts {
 public:
  virtual ~FooterFacts() = default;
  // When the file named as given was last changed, in local time as
  // "2026-12-01 14:03"; empty when that cannot be known.
  virtual std::string modified(std::string_view name) = 0;
  // How many listing pages the whole run has, or 0 when that cannot be
  // known before they are drawn (a file read from a pipe).
  virtual std::uint64_t run_pages() = 0;
};

}  // namespace vellumix
