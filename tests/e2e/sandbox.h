#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "tests/support/fixtures.h"
#include "tests/support/reference.h"

namespace e2e {

// The expected listings come from the tests' one reference.
namespace reference = vellumix::reference;
using reference::joined;
using reference::Layout;
using reference::pages_of_file;
using reference::pages_of_lines;
using reference::PrintedFile;
using reference::run_listing;
using reference::Stamps;

// Each test gets a fresh directory of its own as the program's working
// directory, with the printer setting pointing at a file inside it. The
// directory is removed afterwards.
class Sandbox : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& relative) const { return dir_ + "/" + relative; }
  void write_file(const std::string& relative, std::string_view bytes) const;
  bool exists(const std::string& relative) const;
  std::string printer_path() const { return path("printer.out"); }
  std::string printer() const;

  // The built program with `args`, the test's environment, the printer set
  // to printer_path() and the sandbox as working directory.
  Command command(const std::vector<std::string>& args) const;
  Outcome run(const std::vector<std::string>& args) const { return e2e::run(command(args)); }

  // The printer output `files` should give, with each file's stamps read from
  // `printed` at the place its first header starts; stamps of the wrong form,
  // or of a day the run did not touch, fail the test.
  std::string expected(const std::vector<PrintedFile>& files, const Layout& layout,
                       const std::string& printed, const Outcome& outcome) const;

 private:
  std::string dir_;
};

// Whole-file content, or "" when it cannot be read.
std::string read_file(const std::string& path);
// A file of tests/e2e/fixtures: input files and their listings.
std::string fixture(const std::string& name);
// The program's own texts as it prints them (tests/support/fixtures).
using vellumix::testing::fixture_text;

// The stamps of the header of `title` that starts at `header_offset`, if they
// have the form "MM/DD/YY at HH:MM:SS" with fields in range.
std::optional<Stamps> stamps_at(const std::string& printed, std::size_t header_offset,
                                const std::string& title);
std::string date_stamp_of(std::time_t when);  // local date as MM/DD/YY

// Byte-exact comparison that names the first differing offset.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// Standard error starts with the banner, exactly as fixture_text("banner.txt")
// has it, and continues with exactly `rest`.
::testing::AssertionResult BannerThen(const std::string& err, const std::string& rest);

std::string announcement(const std::string& title);  // the "Now printing" line
std::string lines_text(int count);                   // "line 1\n" ... "line N\n"

// What standard error ends with when the printer fails: the fatal line, then
// one that names the printer and the reason (`detail` without "vellumix: ").
std::string printer_open_failed(const std::string& printer, const std::string& reason);
std::string printer_write_failed(const std::string& detail);

// The two lines of a file that cannot be opened: the name as the listing
// shows it, then the name as given with the system's reason.
std::string cannot_open(const std::string& shown, const std::string& given,
                        const std::string& reason);
// The reasons the tests meet: strerror's words, and the program's own for
// the printer's file.
inline constexpr char kNoSuchFile[] = "No such file or directory";
inline constexpr char kIsADirectory[] = "Is a directory";
inline constexpr char kPermissionDenied[] = "Permission denied";
inline constexpr char kPrintersOwnFile[] = "it is the printer's own file";

}  // namespace e2e
