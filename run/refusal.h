#pragma once

#include <string>

namespace vellumix {

// The exit statuses of a run.
constexpr int status_printed = 0;         // every file named was printed
constexpr int status_printer_failed = 1;  // the printer failed or refused the job
constexpr int status_missed = 2;          // a file or the file list was missed, or an
                                          // option was wrong

// A run that cannot go on as it was asked, found before anything is
// printed: the status it ends with and the one line that says why
// ("vellumix: ...", no line end). The plan throws it, and so do the
// printers and the drawing when they are asked what they take; the
// driver's one catch writes the line and returns the status.
struct RunRefusal {
  int status;
  std::string line;
};

}  // namespace vellumix
