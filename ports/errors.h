#pragma once

#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace vellumix {

// The exit statuses of a run. Those of value 2 are one status to the
// caller; each has its own name so the code says which case it is.
constexpr int status_printed = 0;         // every file named was printed
constexpr int status_printer_failed = 1;  // the printer failed or refused the job
constexpr int status_missed = 2;          // a file or the file list was missed
constexpr int status_wrong_option = 2;    // an option was wrong: its name, its value
constexpr int status_cannot_draw = 2;     // drawn pages cannot be made: no such font,
                                          // no document writer

// The one family of failures the user is told of: the exit status the run
// ends with and the one line that says why, in the program's words (no
// "vellumix: ", no line end; shown_line adds the prefix). what() is that
// line.
class Failure : public std::exception {
 public:
  Failure(int status, std::string line) : status_(status), line_(std::move(line)) {}
  int status() const { return status_; }
  const std::string& line() const { return line_; }
  const char* what() const noexcept override { return line_.c_str(); }

 private:
  int status_;
  std::string line_;
};

// Thrown by a ByteSink whose bytes can no longer be delivered, and by a
// printer that cannot be opened. Whoever owns the printer reports it; the
// listing only lets it pass. Its line names the printer and says what went
// wrong, e.g.
//   cannot write to printer "lpt1": No space left on device
class PrinterError : public Failure {
 public:
  explicit PrinterError(std::string line) : Failure(status_printer_failed, std::move(line)) {}
};

// A run that cannot go on as it was asked, found before anything is
// printed. The plan throws it, and so do the printers and the drawing when
// they are asked what they take; the driver's one catch shows the line and
// returns the status.
class RunRefusal : public Failure {
 public:
  RunRefusal(int status, std::string line) : Failure(status, std::move(line)) {}
};

// A module of the program's own that cannot be loaded; its line is the
// reason, which whoever asked for the module puts in its own words.
class ModuleFailure : public Failure {
 public:
  explicit ModuleFailure(std::string reason)
      : Failure(status_printer_failed, std::move(reason)) {}
};

// Whether a failure is the system running out of memory: an allocation
// that failed, or a system call that found no memory or could not make a
// thread (ENOMEM, EAGAIN). Every such failure ends the run the same way.
inline bool is_out_of_memory(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return true;
  const auto* system = dynamic_cast<const std::system_error*>(&failure);
  return system && system->code().category() == std::generic_category() &&
         (system->code().value() == ENOMEM || system->code().value() == EAGAIN);
}

// The line the user reads for a failure, of the family or not: the one
// place the program's name is put before it.
inline std::string shown_line(const std::exception& failure) {
  return std::string("vellumix: ") + failure.what();
}

}  // namespace vellumix
