#pragma once

#include <string>

#include "listing/encoding.h"

namespace vellumix {

// How every file of a run is laid out. Fixed by the option scan before the
// first file is printed and only read afterwards.
struct Settings {
  int page_width = 80;          // 80..500: right edge of "Page:" and ruler length
  bool number_lines = true;     // "-n" turns the "0001: " prefix off
  bool pause_per_page = false;  // "-p" waits for a key before every page
  int tab_width = 0;            // 1..32 for every file; 0: chosen by extension
  // Tabs as the file's author set them (drawn pages): a tab goes to the
  // next stop always, and with no tab_width the stops are the file's own
  // modeline's, else its .editorconfig files', else the extension's. Off:
  // the raw listing's rule (print_file.h).
  bool authored_tabs = false;
  // How bytes read; with guess_encoding, each file's first block chooses
  // among utf8, cp437 and cp1252 (guess_encoding in listing/encoding.h).
  Encoding encoding = Encoding::bytes;
  bool guess_encoding = false;
  // The header's title for every file, as given (--title); empty: each
  // file's own 8.3 title.
  std::string title;
  static constexpr int lines_per_page = 50;
};

// When a file was printed, as every page header of that file shows it.
struct Stamps {
  std::string date;  // "MM/DD/YY"
  std::string time;  // "HH:MM:SS"
};

}  // namespace vellumix
