// The syntax lexer on any bytes in any language: the first byte picks the
// language (or none), the rest are lines apart at '\n'; a line may also be
// repeated into one longer than the lexer lexes. For every line: each byte
// gets exactly one class and it is a class there is, nothing past the line
// is written, the state left is one the lexer can leave, and the same line
// from the same state classes the same way again.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "syntax/languages.h"
#include "syntax/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumix::syntax;
  using vellumix::fuzz::require;
  if (size == 0) return 0;
  const std::vector<std::string_view>& names = language_names();
  std::size_t pick = data[0] % (names.size() + 1);
  const Language* language = pick < names.size() ? language_named(names[pick]) : nullptr;
  require(pick == names.size() || language != nullptr, "every listed name has its language");
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  constexpr unsigned char unwritten = 0xEE;
  constexpr std::size_t guard = 8;
  std::vector<unsigned char> out;
  std::vector<unsigned char> again;
  Lexer lexer(language);
  Lexer twin(language);
  require(lexer.state() == 0, "a new lexer starts at the start of a file");

  auto classify = [&](std::string_view line) {
    out.assign(line.size() + guard, unwritten);
    again.assign(line.size() + guard, unwritten);
    int before = lexer.state();
    lexer.classify(line, reinterpret_cast<TokenClass*>(out.data()));
    for (std::size_t i = 0; i < line.size(); ++i) {
      require(out[i] != unwritten, "every byte of the line gets a class");
      require(out[i] <= static_cast<unsigned char>(last_token_class), "a class there is");
    }
    for (std::size_t i = line.size(); i < out.size(); ++i) {
      require(out[i] == unwritten, "nothing past the line is written");
    }
    require(state_is_valid(language, lexer.state()), "the state left is valid");
    if (line.size() > Lexer::max_line) {
      require(lexer.state() == before, "a line too long keeps the state");
      for (std::size_t i = 0; i < line.size(); ++i) {
        require(out[i] == static_cast<unsigned char>(TokenClass::plain), "a line too long is plain");
      }
    }
    // A second lexer, fed the same lines, classes them the same way.
    twin.classify(line, reinterpret_cast<TokenClass*>(again.data()));
    require(std::memcmp(out.data(), again.data(), line.size()) == 0, "the same line, the same classes");
    require(twin.state() == lexer.state(), "the same line, the same state after");
  };

  std::size_t start = 0;
  std::size_t line_number = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    classify(line);
    // Now and then the line repeated past the longest the lexer lexes.
    if (++line_number % 7 == 0 && !line.empty()) {
      std::string longer;
      while (longer.size() <= Lexer::max_line) longer += line;
      classify(longer);
    }
    start = end + 1;
  }
  lexer.reset();
  require(lexer.state() == 0, "reset goes back to the start of a file");
  return 0;
}
