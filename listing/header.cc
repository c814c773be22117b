#include "listing/header.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "listing/decimal.h"

namespace vellumix {

namespace {

constexpr int ruler_length = 500;

// The first `width` columns of a ruler made of `piece` repeated.
void append_ruler(std::string& line, const char (&piece)[11], int width) {
  for (int column = 0; column < std::min(width, ruler_length); ++column) {
    line.push_back(piece[column % 10]);
  }
}

}  // namespace

void print_header(std::string_view title, std::uint64_t page, const Settings& settings,
                  const Stamps& stamps, OutBuffer& printer) {
  std::string block;
  block.reserve(2 * ruler_length + 160 + title.size());
  block.append("Printout of \"").append(title).append("\"\r\n");
  block.append("Printed on ").append(stamps.date).append(" at ").append(stamps.time);
  block.append("\r\n");

  const std::string_view label = "Page:";
  int field = settings.page_width - 4;
  if (field > int(label.size())) block.append(std::size_t(field) - label.size(), ' ');
  block.append(label).append(" ");
  char digits[24];
  block.append(digits, format_decimal(page, 3, digits));
  block.append("\r\n");

  append_ruler(block, "1234567890", settings.page_width);
  block.append("\r\n");
  append_ruler(block, "---------+", settings.page_width);
  block.append("\r\n\r\n");
  printer.append(block);
}

}  // namespace vellumix
