#pragma once

#include <cstdint>
#include <string_view>

#include "listing/page_sink.h"
#include "listing/settings.h"

namespace vellumix {

// Hands the six header rows of one page to the sink, each with its kind
// (RowFacts):
//
//   Printout of "MAIN.C"
//   Printed on 12/22/26 at 09:05:00
//   <blanks>Page: 001          ("Page:" right-aligned in page_width - 4
//                               columns, then the number, 3 digits at least)
//   1234567890123...           (page_width columns, at most 500)
//   ---------+------...        (page_width columns, at most 500)
//   <empty line>
//
void print_header(std::string_view title, std::uint64_t page, const Settings& settings,
                  const Stamps& stamps, PageSink& pages);

}  // namespace vellumix
