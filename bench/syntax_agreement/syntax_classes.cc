// Prints the classes the syntax lexer gives a file, for the agreement
// script beside it: the language's name on the first line (or "none"),
// then one line of letters a line of the file, one letter a byte:
//   . plain  k keyword  c comment  s string  p preprocessor  n number
//   + added  - removed  h heading
// The language is chosen as the drawn pages choose it: by the file's name,
// else by its first line; or named on the command line.
//   syntax_classes FILE [LANGUAGE]

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "syntax/languages.h"
#include "syntax/lexer.h"

int main(int argc, char** argv) {
  using namespace vellumix::syntax;
  if (argc < 2) {
    std::fprintf(stderr, "usage: syntax_classes FILE [LANGUAGE]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "syntax_classes: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  const Language* language = argc > 2 ? language_named(argv[2]) : language_for_name(argv[1]);
  if (language == nullptr && argc <= 2 && !lines.empty()) language = language_for_first_line(lines[0]);
  std::printf("%s\n", language != nullptr ? std::string(language->name).c_str() : "none");
  static const char letters[] = ".kcspn+-h";
  Lexer lexer(language);
  std::vector<TokenClass> classes;
  std::string text;
  for (const std::string& line : lines) {
    classes.assign(line.size(), TokenClass::plain);
    lexer.classify(line, classes.data());
    text.clear();
    for (TokenClass type : classes) text += letters[static_cast<int>(type)];
    std::printf("%s\n", text.c_str());
  }
  return 0;
}
