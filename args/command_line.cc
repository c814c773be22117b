#include "args/command_line.h"

#include <string>

#include "args/expand.h"
#include "args/split.h"

namespace vellumix {

CommandLineParts split_off_program_name(std::string_view line) {
  bool in_quotes = false;
  std::size_t end = 0;
  for (; end < line.size(); ++end) {
    char c = line[end];
    if (c == '"') in_quotes = !in_quotes;
    if (!in_quotes && (c == ' ' || c == '\t')) break;
  }
  return CommandLineParts{line.substr(0, end), line.substr(end)};
}

ArgumentList arguments_from_command_line(std::string_view line, DirectorySearch& search) {
  CommandLineParts parts = split_off_program_name(line);
  std::string name;
  for (char c : parts.program_name) {
    if (c != '"') name += c;
  }
  return expand_split_words(split_command_line(name, parts.arguments), search);
}

}  // namespace vellumix
