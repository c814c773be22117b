#pragma once

// An independent, deliberately plain builder of expected listings, so
// tests compare the formatter with the page layout written out longhand.

#include <cstdio>
#include <string>
#include <vector>

namespace vellumix::testing {

inline std::string reference_header(const std::string& title, unsigned long page, int width,
                                    const std::string& date = "12/22/26",
                                    const std::string& time = "09:05:07") {
  std::string digits, dashes;
  for (int i = 0; i < 50; ++i) {
    digits += "1234567890";
    dashes += "---------+";
  }
  char page_line[600];
  std::snprintf(page_line, sizeof page_line, "%*s %03lu\r\n", width - 4, "Page:", page);
  return "Printout of \"" + title + "\"\r\n" + "Printed on " + date + " at " + time + "\r\n" +
         page_line + digits.substr(0, width) + "\r\n" + dashes.substr(0, width) + "\r\n\r\n";
}

// The listing of already-expanded lines: 50 a page, numbered when asked,
// a form feed between pages and one after the last line.
inline std::string reference_listing(const std::string& title, const std::vector<std::string>& lines,
                                     bool numbered = true, int width = 80) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % 50 == 0) {
      if (i > 0) out += "\f";
      out += reference_header(title, i / 50 + 1, width);
    }
    if (numbered) {
      char number[32];
      std::snprintf(number, sizeof number, "%04zu: ", i + 1);
      out += number;
    }
    out += lines[i] + "\r\n";
  }
  if (!lines.empty()) out += "\f";
  return out;
}

}  // namespace vellumix::testing
