#include "listing/header.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"
#include "tests/support/reference.h"

namespace vellumix {
namespace {

std::string header_of(const std::string& title, std::uint64_t page, int width) {
  testing::StringSink sink;
  RawListing pages(sink);
  Settings settings;
  settings.page_width = width;
  print_header(title, page, settings, Stamps{"12/22/26", "09:05:07"}, pages);
  pages.end_file();
  return sink.bytes;
}

TEST(PrintHeader, MatchesLayoutAtEachWidth) {
  for (int width : {80, 81, 132, 499, 500}) {
    EXPECT_EQ(header_of("MAIN.C", 1, width), reference::header("MAIN.C", 1, width))
        << "width " << width;
  }
}

TEST(PrintHeader, PageLineEndsAtPageWidth) {
  std::string header = header_of("A.C", 7, 80);
  std::size_t start = header.find("\r\n", header.find("Printed on")) + 2;
  std::string page_line = header.substr(start, header.find("\r\n", start) - start);
  EXPECT_EQ(page_line.size(), 80u);
  EXPECT_EQ(page_line.substr(71), "Page: 007");
}

TEST(PrintHeader, PageNumbersPast999KeepAllDigits) {
  EXPECT_EQ(header_of("A.C", 1000, 80), reference::header("A.C", 1000, 80));
  EXPECT_NE(header_of("A.C", 123456, 80).find("Page: 123456\r\n"), std::string::npos);
}

TEST(PrintHeader, FullWidthRulers) {
  std::string header = header_of("A.C", 1, 500);
  std::string digits, dashes;
  for (int i = 0; i < 50; ++i) digits += "1234567890", dashes += "---------+";
  EXPECT_NE(header.find("\r\n" + digits + "\r\n" + dashes + "\r\n\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vellumix
