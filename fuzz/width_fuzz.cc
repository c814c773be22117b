// The page width option on any text: the result is always 80..500 and is
// what a plain reading of the same text gives, both from parse_width and
// through the command line's reading ("-w" followed by the text).

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "run/command.h"

namespace {

// Blanks and tabs, an optional sign, then digits; the number is judged by
// its digits after leading zeros: more than three of them is above 500.
int reference_width(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 80;
  bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t end = i;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  std::string_view digits = text.substr(i, end - i);
  std::size_t nonzero = digits.find_first_not_of('0');
  digits = nonzero == std::string_view::npos ? std::string_view() : digits.substr(nonzero);
  if (digits.empty() || negative) return 80;
  if (digits.size() > 3) return 500;
  int value = std::stoi(std::string(digits));
  return value < 80 ? 80 : value > 500 ? 500 : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vellumix::fuzz::require;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int width = vellumix::parse_width(text);
  require(width >= 80 && width <= 500, "width in 80..500");
  require(width == reference_width(text), "width as a plain reading gives it");

  vellumix::ArgumentList args{{"vellumix", false}, {"-w" + std::string(text), false}};
  const vellumix::Command command = vellumix::read_command(args, "-");
  require(command.settings.page_width == width, "the command line reads -w the same way");
  require(command.files.empty(), "an option is no file");
  return 0;
}
