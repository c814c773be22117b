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

void put_row(PageSink& pages, std::string_view row, RowKind kind) {
  pages.end_row(put(pages.row_room(row.size()), row), RowFacts{kind});
}

}  // namespace

// Written straight into the room the sink lends: a header per page must
// not cost an allocation or a byte-by-byte loop.
void print_header(std::string_view title, std::uint64_t page, const Settings& settings,
                  const Stamps& stamps, PageSink& pages) {
  static const std::string digit_ruler = full_ruler("1234567890");
  static const std::string dash_ruler = full_ruler("---------+");
  const std::string_view label = "Page:";
  std::size_t width = std::size_t(std::clamp(settings.page_width, 0, ruler_length));
  int field = settings.page_width - 4;
  std::size_t pad = field > int(label.size()) ? std::size_t(field) - label.size() : 0;

  constexpr std::string_view opening = "Printout of \"";
  char* at = pages.row_room(20 + title.size());
  at = put(at, opening);
  at = put(at, title);
  pages.end_row(put(at, "\""), RowFacts{RowKind::title, opening.size()});

  at = pages.row_room(20 + stamps.date.size() + stamps.time.size());
  at = put(at, "Printed on ");
  at = put(at, stamps.date);
  at = put(at, " at ");
  pages.end_row(put(at, stamps.time), RowFacts{RowKind::stamp});

  // The label, a blank and a page number of up to 20 digits.
  at = pages.row_room(pad + 30);
  std::memset(at, ' ', pad);
  at = put(at + pad, label);
  at = put(at, " ");
  pages.end_row(format_decimal(page, 3, at), RowFacts{RowKind::page_number, pad});

  put_row(pages, std::string_view(digit_ruler).substr(0, width), RowKind::ruler);
  put_row(pages, std::string_view(dash_ruler).substr(0, width), RowKind::ruler);
  put_row(pages, "", RowKind::blank);
}

}  // namespace vellumix
