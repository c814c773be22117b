#include "run/command.h"

#include <algorithm>

#include "ports/errors.h"
#include "run/long_options.h"

namespace vellumix {

namespace {

constexpr int narrowest = 80;
constexpr int widest = 500;

bool is_typed(const Argument& arg, std::string_view text) {
  return !arg.from_expansion && arg.text == text;
}

bool is_letter_option(const Argument& arg, std::string_view switch_chars) {
  return !arg.from_expansion && !arg.text.empty() &&
         switch_chars.find(arg.text[0]) != std::string_view::npos;
}

void apply_letter_option(std::string_view text, Settings& settings) {
  if (text.size() < 2) return;
  switch (text[1]) {
    case 'n': settings.number_lines = false; break;
    case 'p': settings.pause_per_page = true; break;
    case 'w': settings.page_width = parse_width(text.substr(2)); break;
    default: break;
  }
}

}  // namespace

bool is_standard_input(const Argument& arg) { return is_typed(arg, "-"); }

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

Command read_command(const ArgumentList& args, std::string_view switch_chars) {
  Command command;
  command.bare = args.size() < 2;
  // The first wrong long option is refused only once the whole line is
  // read: a later --help or --version still answers.
  std::optional<RunRefusal> refusal;
  bool options_ended = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const Argument& arg = args[i];
    if (options_ended) {
      command.files.push_back(arg);
    } else if (is_typed(arg, "--")) {
      options_ended = true;
    } else if (is_typed(arg, "--help") || is_typed(arg, "--version")) {
      command.request = arg.text == "--help" ? Request::help : Request::version;
      return command;
    } else if (is_long_option(arg)) {
      if (refusal) continue;
      try {
        apply_long_option(arg.text, command);
      } catch (const RunRefusal& wrong) {
        refusal = wrong;
      }
    } else if (is_standard_input(arg)) {
      command.files.push_back(arg);
    } else if (is_letter_option(arg, switch_chars)) {
      apply_letter_option(arg.text, command.settings);
    } else {
      command.files.push_back(arg);
    }
  }
  if (refusal) throw *refusal;
  return command;
}

}  // namespace vellumix
