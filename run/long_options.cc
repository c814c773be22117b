#include "run/long_options.h"

#include <algorithm>
#include <string_view>

#include "text/ascii_case.h"
#include "pages/paper.h"
#include "ports/drawing.h"
#include "ports/errors.h"
#include "run/changes.h"
#include "syntax/languages.h"
#include "text/title_limit.h"

namespace vellumix {

namespace {

constexpr const char* see_help = " (see vellumix --help)";

// optional: "--name" alone takes the rule's `absent` value.
enum class Takes { nothing, text, optional };

// Each option checks and stores its value; false for a bad value, with
// `why` saying what a good one looks like.
struct OptionRule {
  std::string_view name;
  Takes takes;
  bool (*apply)(std::string_view value, Command& command, std::string& why);
  std::string_view absent = {};
};

// 1..limit in plain decimal digits, nothing else.
std::optional<int> small_number(std::string_view text, int limit) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), limit + 1);
  }
  if (value < 1 || value > limit) return std::nullopt;
  return value;
}

bool apply_printer(std::string_view value, Command& command, std::string& why) {
  if (value.empty()) {
    why = "a printer name, a file, \"|command\" or \"-\"";
    return false;
  }
  command.options.printer = std::string(value);
  return true;
}

bool apply_files0_from(std::string_view value, Command& command, std::string& why) {
  if (value.empty()) {
    why = "a file of names separated by NUL bytes, or \"-\" for standard input";
    return false;
  }
  command.options.files0_from = std::string(value);
  return true;
}

bool apply_tabs(std::string_view value, Command& command, std::string& why) {
  std::optional<int> width = small_number(value, 32);
  if (!width) {
    why = "a tab spacing from 1 to 32";
    return false;
  }
  command.settings.tab_width = *width;
  return true;
}

bool apply_format(std::string_view value, Command& command, std::string& why) {
  static const std::pair<std::string_view, Format> formats[] = {
      {"raw", Format::raw}, {"pdf", Format::pdf}, {"ps", Format::ps},
      {"pwg", Format::pwg}, {"urf", Format::urf}};
  for (const auto& [name, format] : formats) {
    if (same_ignoring_case(value, name)) {
      command.options.format = format;
      return true;
    }
  }
  why = "one of raw, pdf, ps, pwg, urf";
  return false;
}

bool apply_encoding(std::string_view value, Command& command, std::string& why) {
  if (std::optional<Encoding> encoding = encoding_named(value)) {
    command.settings.encoding = *encoding;
    command.options.encoding_chosen = true;
    return true;
  }
  why = "one of utf-8, cp437, latin-1, cp1252";
  return false;
}

bool apply_paper(std::string_view value, Command& command, std::string& why) {
  if (paper_named(value)) {
    command.options.paper = std::string(value);
    return true;
  }
  why = "one of " + paper_names();
  return false;
}

bool apply_font(std::string_view value, Command& command, std::string& why) {
  if (value.empty()) {
    why = "the name of a monospaced font family, e.g. \"" + std::string(default_font) + "\"";
    return false;
  }
  command.options.font = std::string(value);
  return true;
}

bool apply_job_option(std::string_view value, Command& command, std::string& why) {
  std::size_t equals = value.find('=');
  if (equals == 0 || equals == std::string_view::npos || equals + 1 == value.size()) {
    why = "NAME=VALUE, a job option as lp -o takes it, e.g. sides=two-sided-long-edge";
    return false;
  }
  std::string name(value.substr(0, equals));
  std::string setting(value.substr(equals + 1));
  for (auto& [known, known_value] : command.options.job_options) {
    if (known == name) {
      known_value = setting;
      return true;
    }
  }
  command.options.job_options.emplace_back(name, setting);
  return true;
}

bool apply_pages(std::string_view value, Command& command, std::string& why) {
  command.options.pages = parse_page_ranges(value, why);
  command.options.pages_text = std::string(value);
  return command.options.pages.has_value();
}

// The title goes into the printer stream as it is: a control character
// would be a command to the printer, so none is taken.

bool apply_title(std::string_view value, Command& command, std::string& why) {
  const bool control = std::any_of(value.begin(), value.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  if (value.empty() || value.size() > longest_title || control) {
    why = "a title of 1 to " + std::to_string(longest_title) +
          " bytes with no control characters (tab, line end, escape, ...)";
    return false;
  }
  command.settings.title = std::string(value);
  return true;
}

bool apply_nup(std::string_view value, Command& command, std::string& why) {
  if (value != "1" && value != "2") {
    why = "1 or 2, the listing pages on one sheet";
    return false;
  }
  command.options.look.pages_per_sheet = value == "1" ? 1 : 2;
  return true;
}

bool apply_nup_file_break(std::string_view, Command& command, std::string&) {
  command.options.look.file_break = true;
  return true;
}

bool apply_footer(std::string_view value, Command& command, std::string& why) {
  if (value != "full" && value != "none") {
    why = "full (name, time and page number under every drawn page) or none";
    return false;
  }
  command.options.look.footer = value == "full";
  return true;
}

// Names in any case, as --format and --encoding take them.
bool apply_highlight(std::string_view value, Command& command, std::string& why) {
  Highlight& highlight = command.options.look.highlight;
  std::string name(value);
  for (char& c : name) c = ascii_lower(c);
  if (name == "auto" || name == "none") {
    highlight.mode = name == "auto" ? Highlight::Mode::automatic : Highlight::Mode::none;
    highlight.language = nullptr;
    return true;
  }
  if (const syntax::Language* language = syntax::language_named(name)) {
    highlight.mode = Highlight::Mode::language;
    highlight.language = language;
    return true;
  }
  why = "auto, none or one of";
  for (std::string_view name : syntax::language_names()) why += " " + std::string(name);
  return false;
}

bool apply_outline(std::string_view value, Command& command, std::string& why) {
  if (value != "files" && value != "symbols") {
    why = "files (the outline names the files) or symbols (and the definitions in each)";
    return false;
  }
  command.options.look.symbols = value == "symbols";
  return true;
}

// A revision as git takes it, never an option of git's.
bool apply_changes(std::string_view value, Command& command, std::string& why) {
  if (!is_revision(value)) {
    why = "a revision git knows (HEAD, a branch, a tag, a commit) or two, REV1..REV2, not "
          "starting with \"-\"";
    return false;
  }
  command.options.changes = std::string(value);
  return true;
}

// The lines of context: 0 to a million.
bool apply_changes_only(std::string_view value, Command& command, std::string& why) {
  long context = 0;
  bool digits = !value.empty() && value.size() <= 7;
  for (char c : value) {
    digits = digits && c >= '0' && c <= '9';
    if (digits) context = context * 10 + (c - '0');
  }
  if (!digits || context > 1000000) {
    why = "the lines of context around each hunk, 0 to 1000000";
    return false;
  }
  command.options.look.changes_only = context;
  if (!command.options.changes) command.options.changes = "HEAD";
  return true;
}

bool apply_toc(std::string_view value, Command& command, std::string& why) {
  if (value != "start" && value != "end") {
    why = "start (the contents before the files, as --toc alone) or end (after them)";
    return false;
  }
  command.options.contents = value == "start" ? RunOptions::Contents::start : RunOptions::Contents::end;
  return true;
}

bool apply_colour(std::string_view, Command& command, std::string&) {
  command.options.look.colour = true;
  return true;
}

bool apply_no_wait(std::string_view, Command& command, std::string&) {
  command.options.wait = false;
  return true;
}

bool apply_quiet(std::string_view, Command& command, std::string&) {
  command.options.quiet = true;
  return true;
}

const OptionRule rules[] = {
    {"printer", Takes::text, apply_printer},
    {"files0-from", Takes::text, apply_files0_from},
    {"tabs", Takes::text, apply_tabs},
    {"quiet", Takes::nothing, apply_quiet},
    {"format", Takes::text, apply_format},
    {"encoding", Takes::text, apply_encoding},
    {"paper", Takes::text, apply_paper},
    {"font", Takes::text, apply_font},
    {"option", Takes::text, apply_job_option},
    {"no-wait", Takes::nothing, apply_no_wait},
    {"pages", Takes::text, apply_pages},
    {"title", Takes::text, apply_title},
    {"nup", Takes::text, apply_nup},
    {"nup-file-break", Takes::nothing, apply_nup_file_break},
    {"footer", Takes::text, apply_footer},
    {"outline", Takes::text, apply_outline},
    {"changes", Takes::optional, apply_changes, "HEAD"},
    {"toc", Takes::optional, apply_toc, "start"},
    {"changes-only", Takes::optional, apply_changes_only, "3"},
    {"color", Takes::nothing, apply_colour},
    {"highlight", Takes::text, apply_highlight},
};

const OptionRule* rule_for(std::string_view name) {
  for (const OptionRule& rule : rules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// The refusal of a wrong long option: its line points at --help.
RunRefusal wrong(const std::string& line) { return RunRefusal{status_wrong_option, line + see_help}; }

}  // namespace

bool is_long_option(const Argument& arg) {
  return !arg.from_expansion && arg.text.size() > 2 && arg.text.compare(0, 2, "--") == 0;
}

void apply_long_option(const std::string& text, Command& command) {
  std::string_view body = std::string_view(text).substr(2);
  std::size_t equals = body.find('=');
  std::string_view name = body.substr(0, equals);
  const bool has_value = equals != std::string_view::npos;
  std::string_view value = has_value ? body.substr(equals + 1) : std::string_view();
  const std::string takes_no_value =
      "option \"--" + std::string(name) + "\" takes no value, in \"" + text + "\"";
  if (name == "help" || name == "version") {
    if (has_value) throw wrong(takes_no_value);
    return;
  }
  const OptionRule* rule = rule_for(name);
  if (!rule) throw wrong("unknown option \"" + text + "\"");
  if (rule->takes == Takes::nothing && has_value) throw wrong(takes_no_value);
  if (rule->takes == Takes::text && !has_value) {
    throw wrong("option \"" + text + "\" needs a value: \"--" + std::string(name) +
                "=...\"");
  }
  if (rule->takes == Takes::optional && !has_value) value = rule->absent;
  std::string why;
  if (!rule->apply(value, command, why)) {
    throw wrong("bad value in \"" + text + "\": " + why);
  }
}

}  // namespace vellumix
