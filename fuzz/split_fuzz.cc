// The command-line splitter on any text. It reads only the bytes it is
// given (the text is the exact end of the fuzzer's buffer, so a read past
// it is caught), keeps the program's name whole, and any list of words,
// quoted back into one text, splits again into the same words.
//
// Input: [name length] name... text...

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "args/split.h"
#include "fuzz/check.h"

namespace {

using vellumix::fuzz::require;

// One word in double quotes such that the splitter gives it back: a run
// of backslashes before a double quote, or before the closing quote, is
// doubled, and a double quote in the word is escaped by one more.
std::string quoted(std::string_view word) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    out += c;
    backslashes = 0;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// Splits `text` from a buffer of exactly its size.
vellumix::WordList split_exact(std::string_view name, const std::string& text) {
  std::unique_ptr<char[]> exact(new char[text.size()]);
  text.copy(exact.get(), text.size());
  return vellumix::split_command_line(name, std::string_view(exact.get(), text.size()));
}

void require_round_trip(std::string_view name, const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + quoted(word);
  vellumix::WordList again = split_exact(name, text);
  require(again.size() == words.size() + 1, "quoted words split into as many words");
  for (std::size_t i = 0; i < words.size(); ++i) {
    require(again[i + 1].text == words[i], "quoted words split into the same words");
    require(again[i + 1].quoted, "a word in quotes is marked quoted");
  }
}

void check_words(std::string_view name, const vellumix::WordList& words) {
  require(!words.empty() && words[0].text == name && !words[0].quoted, "word 0 whole");
  for (std::size_t i = 1; i < words.size(); ++i) {
    const vellumix::Word& word = words[i];
    if (word.quoted) continue;
    require(!word.text.empty(), "only a quoted word may be empty");
    require(word.text.find_first_of(" \t") == std::string::npos,
            "a blank stays in a word only inside quotes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t name_length = std::min<std::size_t>(data[0], size - 1);
  const char* bytes = reinterpret_cast<const char*>(data) + 1;
  std::string_view name(bytes, name_length);
  std::string_view text(bytes + name_length, size - 1 - name_length);

  vellumix::WordList words = vellumix::split_command_line(name, text);
  check_words(name, words);
  std::vector<std::string> texts;
  for (std::size_t i = 1; i < words.size(); ++i) texts.push_back(words[i].text);
  require_round_trip(name, texts);

  // The text itself as words, cut at every newline: any bytes at all.
  std::vector<std::string> pieces{""};
  for (char c : text) {
    if (c == '\n') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  require_round_trip(name, pieces);
  return 0;
}
