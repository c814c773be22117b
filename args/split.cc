#include "args/split.h"

namespace vellumix {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Takes the run of backslashes at text[i]. Before a double quote the run is
// halved; an odd run also makes that quote literal and consumes it. An even
// run leaves the quote for the caller to open or close a stretch with.
std::size_t take_backslashes(std::string_view text, std::size_t i, std::string& out) {
  std::size_t end = text.find_first_not_of('\\', i);
  if (end == std::string_view::npos) end = text.size();
  std::size_t count = end - i;
  if (end == text.size() || text[end] != '"') {
    out.append(count, '\\');
    return end;
  }
  out.append(count / 2, '\\');
  if (count % 2 == 0) return end;
  out += '"';
  return end + 1;
}

// Reads the word that starts at text[i] and moves i past it.
Word read_word(std::string_view text, std::size_t& i) {
  Word word;
  bool in_stretch = false;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\\') {
      i = take_backslashes(text, i, word.text);
    } else if (c == '"') {
      in_stretch = !in_stretch;
      if (in_stretch) word.quoted = true;
      ++i;
    } else if (is_blank(c) && !in_stretch) {
      break;
    } else {
      word.text += c;
      ++i;
    }
  }
  return word;
}

}  // namespace

WordList split_command_line(std::string_view program_name, std::string_view text) {
  WordList words;
  words.push_back(Word{std::string(program_name), false});
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i == text.size()) break;
    words.push_back(read_word(text, i));
  }
  return words;
}

}  // namespace vellumix
