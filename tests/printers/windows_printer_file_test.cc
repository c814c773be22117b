// Printer files of the Windows build on the real system (under wine in
// CI): emptied at the first byte, left alone when nothing is written. (A
// name such as PRN.OUT would be the printer device PRN to Windows.)
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "printers/local_printer.h"
#include "tests/support/temp_dir_test.h"

namespace vellumix {
namespace {

using WindowsPrinterFileTest = testing::TempDirTest;

TEST_F(WindowsPrinterFileTest, PrinterFileIsEmptiedThenGetsTheBytesUnchanged) {
  write("LISTING.OUT", "left from an earlier run, longer than the new listing\n");
  std::unique_ptr<Printer> printer = open_local_printer(path("LISTING.OUT"), Format::raw);
  ASSERT_NE(printer, nullptr);
  printer->write("a\r\nb\n\f", 6);
  printer->close();
  EXPECT_EQ(read("LISTING.OUT"), "a\r\nb\n\f");
  try {
    open_local_printer(path("NOSUCH\\LISTING.OUT"), Format::raw);
    ADD_FAILURE() << "a printer in a missing directory opened";
  } catch (const PrinterError& error) {
    EXPECT_EQ(error.line().rfind("cannot open printer \"" + path("NOSUCH\\LISTING.OUT") + "\": ", 0), 0u)
        << error.line();
  }
}

TEST_F(WindowsPrinterFileTest, PrinterFileKeepsItsListingWhenNothingIsWritten) {
  write("LISTING.OUT", "an earlier listing\f");
  open_local_printer(path("LISTING.OUT"), Format::raw)->close();
  EXPECT_EQ(read("LISTING.OUT"), "an earlier listing\f");
}

}  // namespace
}  // namespace vellumix
