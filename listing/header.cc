#include "listing/header.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "listing/decimal.h"

namespace vellumix {

namespace {

constexpr int ruler_length = 500;

// A ruler of its 10-column piece repeated to the full length.
std::string full_ruler(const char* piece) {
  std::string ruler;
  for (int i = 0; i < ruler_length / 10; ++i) ruler += piece;
  return ruler;
}

char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

// Written straight into the printer's buffer: a header per page must not
// cost an allocation or a byte-by-byte loop.
void print_header(std::string_view title, std::uint64_t page, const Settings& settings,
                  const Stamps& stamps, OutBuffer& printer) {
  static const std::string digit_ruler = full_ruler("1234567890");
  static const std::string dash_ruler = full_ruler("---------+");
  const std::string_view label = "Page:";
  std::size_t width = std::size_t(std::clamp(settings.page_width, 0, ruler_length));
  int field = settings.page_width - 4;
  std::size_t pad = field > int(label.size()) ? std::size_t(field) - label.size() : 0;
  // The fixed texts, a 20-digit page number and the line ends fit in 100.
  char* at = printer.reserve(100 + title.size() + stamps.date.size() + stamps.time.size() +
                             pad + 2 * width);
  at = put(at, "Printout of \"");
  at = put(at, title);
  at = put(at, "\"\r\nPrinted on ");
  at = put(at, stamps.date);
  at = put(at, " at ");
  at = put(at, stamps.time);
  at = put(at, "\r\n");
  std::memset(at, ' ', pad);
  at = put(at + pad, label);
  at = put(at, " ");
  at = format_decimal(page, 3, at);
  at = put(at, "\r\n");
  at = put(at, std::string_view(digit_ruler).substr(0, width));
  at = put(at, "\r\n");
  at = put(at, std::string_view(dash_ruler).substr(0, width));
  at = put(at, "\r\n\r\n");
  printer.commit(at);
}

}  // namespace vellumix
