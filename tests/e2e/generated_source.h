#pragma once

#include <cstdio>
#include <string>

namespace e2e {

// A source file of `lines` lines of 80 characters, each different: 150,000
// make some 12 MB of source and some seconds of drawing, time enough to
// interrupt a run or fill a small disk.
inline std::string source_lines(int lines) {
  std::string text;
  char line[96];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, "static const long value_%06d = %9d; /* %-36s */\n", i,
                  i * 7, "a line of a large generated header");
    text += line;
  }
  return text;
}

}  // namespace e2e
