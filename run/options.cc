#include "run/options.h"

#include <algorithm>

namespace vellumix {

namespace {

constexpr int narrowest = 80;
constexpr int widest = 500;

bool is_typed(const Argument& arg, std::string_view text) {
  return !arg.from_expansion && arg.text == text;
}

bool is_option(const Argument& arg, std::string_view switch_chars) {
  return !arg.from_expansion && !arg.text.empty() &&
         switch_chars.find(arg.text[0]) != std::string_view::npos;
}

void apply_option(std::string_view text, Settings& settings) {
  if (text.size() < 2) return;
  switch (text[1]) {
    case 'n': settings.number_lines = false; break;
    case 'p': settings.pause_per_page = true; break;
    case 'w': settings.page_width = parse_width(text.substr(2)); break;
    default: break;
  }
}

}  // namespace

int parse_width(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<long>(value * 10 + (text[i] - '0'), widest + 1);
  }
  if (negative) value = -value;
  return int(std::clamp<long>(value, narrowest, widest));
}

OptionScan scan_options(const ArgumentList& args, std::string_view switch_chars) {
  OptionScan scan;
  bool options_ended = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!options_ended && is_typed(args[i], "--")) {
      options_ended = true;
    } else if (!options_ended && is_option(args[i], switch_chars)) {
      apply_option(args[i].text, scan.settings);
    } else {
      scan.file_args.push_back(i);
    }
  }
  return scan;
}

Request find_request(const ArgumentList& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (is_typed(args[i], "--")) break;
    if (is_typed(args[i], "--help")) return Request::help;
    if (is_typed(args[i], "--version")) return Request::version;
  }
  return Request::print;
}

}  // namespace vellumix
