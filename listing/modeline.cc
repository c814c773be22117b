#include "listing/modeline.h"

#include <algorithm>
#include <vector>

#include "text/ascii_case.h"

namespace vellumix {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A width of 1..32 written as digits alone; nullopt for anything else.
std::optional<int> width_of(std::string_view digits) {
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 32) return std::nullopt;
  return value;
}

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// The first `count` lines of text, each without its line end (LF, CR LF or
// CR), in order; the last may go on past the text. Only those lines are
// looked at, so a file of any length costs a few lines.
std::vector<std::string_view> first_lines(std::string_view text, std::size_t count) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size() && lines.size() < count) {
    std::size_t end = at;
    while (end < text.size() && !is_line_end(text[end])) ++end;
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++at;
  }
  return lines;
}

// The last `count` lines of text, in order, found from its end: the same
// lines as reading it from its start, since a CR LF is one line end read
// either way. With cut_start the text starts inside a line whose start is
// not there: that line is none of them.
std::vector<std::string_view> last_lines(std::string_view text, std::size_t count,
                                         bool cut_start) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  // A line end at the very end closes the last line; no line follows it.
  std::size_t end = text.size();
  if (is_line_end(text[end - 1])) {
    end -= (end >= 2 && text[end - 2] == '\r' && text[end - 1] == '\n') ? 2 : 1;
  }
  while (lines.size() < count) {
    std::size_t start = end;
    while (start > 0 && !is_line_end(text[start - 1])) --start;
    if (start == 0 && cut_start) break;
    lines.push_back(text.substr(start, end - start));
    if (start == 0) break;
    end = start - 1;
    if (text[end] == '\n' && end > 0 && text[end - 1] == '\r') --end;
  }
  std::reverse(lines.begin(), lines.end());
  return lines;
}

// Where the options of a vim modeline in line start, just past its
// "vi:", "vim:" or "ex:" marker; npos when the line has none.
std::size_t vim_options_at(std::string_view line) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (c != 'v' && c != 'V' && c != 'e') continue;
    if (at > 0 && !is_blank(line[at - 1])) continue;
    std::string_view rest = line.substr(at);
    std::size_t marker = 0;
    if (rest.substr(0, 2) == "vi" || rest.substr(0, 2) == "ex") marker = 2;
    if (rest.substr(0, 3) == "vim" || rest.substr(0, 3) == "Vim") {
      marker = 3;
      // A version: vim700:, vim<700:, vim=700:, vim>700:.
      if (marker < rest.size() && (rest[marker] == '<' || rest[marker] == '=' || rest[marker] == '>')) {
        ++marker;
      }
      while (marker < rest.size() && is_digit(rest[marker])) ++marker;
    }
    if (marker != 0 && marker < rest.size() && rest[marker] == ':') return at + marker + 1;
  }
  return std::string_view::npos;
}

// The tab width one option ("ts=8", "tabstop=8") sets, if it is one.
std::optional<int> vim_option_width(std::string_view option) {
  const std::size_t equals = option.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view name = option.substr(0, equals);
  if (name != "ts" && name != "tabstop") return std::nullopt;
  return width_of(option.substr(equals + 1));
}

// The tab width a vim modeline in line sets; nullopt when none does.
std::optional<int> vim_width(std::string_view line) {
  std::size_t at = vim_options_at(line);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view options = line.substr(at);
  while (!options.empty() && is_blank(options.front())) options.remove_prefix(1);
  // The second form, "set ts=8 sw=4:": blanks between options, a colon
  // at the end, and the text after it not read.
  std::string_view separators = " \t:";
  for (std::string_view set : {"set ", "se "}) {
    if (options.substr(0, set.size()) == set) {
      options.remove_prefix(set.size());
      const std::size_t end = options.find(':');
      if (end == std::string_view::npos) return std::nullopt;
      options = options.substr(0, end);
      separators = " \t";
      break;
    }
  }
  std::optional<int> width;
  while (!options.empty()) {
    std::size_t end = options.find_first_of(separators);
    if (end == std::string_view::npos) end = options.size();
    // A colon escaped as "\:" belongs to the option; no width has one.
    if (std::optional<int> set = vim_option_width(options.substr(0, end))) width = set;
    options.remove_prefix(std::min(end + 1, options.size()));
  }
  return width;
}

// The tab width an Emacs first line "-*- ...; tab-width: 8; ... -*-" sets.
std::optional<int> emacs_width(std::string_view line) {
  const std::size_t open = line.find("-*-");
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = line.find("-*-", open + 3);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view variables = line.substr(open + 3, close - open - 3);
  std::optional<int> width;
  while (!variables.empty()) {
    std::size_t end = variables.find(';');
    if (end == std::string_view::npos) end = variables.size();
    std::string_view variable = variables.substr(0, end);
    const std::size_t colon = variable.find(':');
    if (colon != std::string_view::npos) {
      std::string_view name = variable.substr(0, colon);
      std::string_view value = variable.substr(colon + 1);
      while (!name.empty() && is_blank(name.front())) name.remove_prefix(1);
      while (!name.empty() && is_blank(name.back())) name.remove_suffix(1);
      while (!value.empty() && is_blank(value.front())) value.remove_prefix(1);
      while (!value.empty() && is_blank(value.back())) value.remove_suffix(1);
      if (same_ignoring_case(name, "tab-width")) {
        if (std::optional<int> set = width_of(value)) width = set;
      }
    }
    variables.remove_prefix(std::min(end + 1, variables.size()));
  }
  return width;
}

}  // namespace

std::optional<int> modeline_tab_width(std::string_view head, std::string_view tail,
                                      bool tail_is_whole) {
  // The head may end inside a line that goes on: that line is read all
  // the same, as far as it goes. The tail starts inside a line unless it
  // is the whole text: that line is not read.
  const std::vector<std::string_view> first = first_lines(head, modeline_lines);
  const std::vector<std::string_view> last = last_lines(tail, modeline_lines, !tail_is_whole);

  std::optional<int> width;
  for (const std::vector<std::string_view>* lines : {&first, &last}) {
    for (std::string_view line : *lines) {
      if (line.size() > modeline_line_limit) continue;
      if (std::optional<int> set = vim_width(line)) width = set;
    }
  }
  if (width) return width;
  if (first.empty()) return std::nullopt;
  std::string_view line = first[0];
  if (line.substr(0, 2) == "#!" && first.size() > 1) {
    if (std::optional<int> set = emacs_width(line)) return set;
    line = first[1];
  }
  if (line.size() > modeline_line_limit) return std::nullopt;
  return emacs_width(line);
}

}  // namespace vellumix
