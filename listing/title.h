#pragma once

#include <string>
#include <string_view>

namespace vellumix {

// What a file's name decides about its listing.
struct TitleInfo {
  std::string title;  // 8.3 base name and extension; no drive, no directory
  int tab_width = 8;  // 4 for C, Pascal, headers and PRG; 6 for assembler
};

// Splits name into drive ("X:"), directory (up to the last "\" or "/"),
// base name (cut to 8) and extension (from the last dot, cut to 4 with the
// dot), and picks the tab spacing from the extension, ignoring case.
//
//   C:\SRC\VERYLONGNAME.PASTE  -> VERYLONG.PAS, 4
//   MAKEFILE                   -> MAKEFILE,     8
//   .PROFILE                   -> .PRO,         8
//   SRC.V2/MAKEFILE            -> MAKEFILE,     8
TitleInfo title_of(std::string_view name);

}  // namespace vellumix
