#pragma once

#include <string>

namespace vellumix {

// Thrown by a ByteSink whose bytes can no longer be delivered. Whoever owns
// the printer reports it; the listing only lets it pass. detail names the
// printer and says what went wrong, in the program's words, e.g.
//   cannot write to printer "lpt1": No space left on device
struct PrinterError {
  std::string detail;
};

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
