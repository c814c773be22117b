#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/reference.h"

namespace e2e {

// The expected listings come from the tests' one reference, the same as on
// every other system.
namespace reference = vellumix::reference;
using reference::Layout;
using reference::PrintedFile;
using reference::run_listing;
using reference::Stamps;

// How a run of the Windows program ended and what it said.
struct Outcome {
  std::string out;
  std::string err;
  unsigned long exit_status = 0;
  bool timed_out = false;
  std::string start_error;  // why the launcher could not be started
};

// Each test gets a fresh directory of its own as the program's working
// directory, removed afterwards. Runs go through the launcher, so the
// program gets exactly the command line "vellumix " + arguments, and it
// runs without a console, with standard input on NUL.
class WindowsRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& relative) const { return dir_ + "\\" + relative; }
  void write_file(const std::string& relative, std::string_view bytes) const;
  void make_directory(const std::string& relative) const;
  std::string printer_path() const { return path("printer.out"); }

  // The listing goes to printer_path().
  Outcome run(const std::string& arguments, unsigned long timeout_ms = 60000) const {
    return run_printing_to(printer_path(), arguments, timeout_ms);
  }
  // VELLUMIX_PRINTER set to `printer`; an empty one leaves it unset, so the
  // listing goes to the device "lpt1".
  Outcome run_printing_to(const std::string& printer, const std::string& arguments,
                          unsigned long timeout_ms = 60000) const;

  // The printer output `files` should give, each file's stamps read from
  // `printed` where its first header starts; stamps of the wrong form, or
  // of a day the run did not touch, fail the test.
  std::string expected(const std::vector<PrintedFile>& files, const Layout& layout,
                       const std::string& printed) const;

 private:
  std::string dir_;
  mutable std::string run_started_date_;
  mutable std::string run_ended_date_;
};

// A Unix path as wine shows it to Windows programs (drive Z: is "/").
std::string windows_path(const std::string& path);

// Whole-file content, or "" when it cannot be read.
std::string read_file(const std::string& path);

// Byte-exact comparison that names the first differing offset.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// The program's own texts (tests/support/fixtures) as the Windows console
// shows them: each line end a CR LF.
std::string console_text(const std::string& fixture);

// Standard error starts with the banner, exactly as console_text("banner.txt")
// has it, and continues with exactly `rest`.
::testing::AssertionResult BannerThen(const std::string& err, const std::string& rest);

std::string announcement(const std::string& title);   // "Now printing ..." with CR LF
std::string lines_text(int count);                    // "line 1\n" ... "line N\n"

// The two lines of a file that cannot be opened, each with CR LF: the name
// as the listing shows it, then the name as given with the reason.
std::string cannot_open(const std::string& shown, const std::string& given,
                        const std::string& reason);
// The system's message for a Windows error code, as the program gives it:
// without its line end and final full stop. Wine words its messages apart
// from Windows ("File not found", "The system cannot find the file
// specified"), so the tests ask the system.
std::string system_reason(unsigned long error);

}  // namespace e2e
