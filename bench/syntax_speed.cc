// How fast the syntax lexer classes C source, in MB/s: about 64 MB of
// lines like a C file's, lexed row by row as the drawn pages lex them.
// Prints the figure; machines differ, so nothing is judged.
//   syntax_speed [megabytes]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "syntax/languages.h"
#include "syntax/lexer.h"

int main(int argc, char** argv) {
  using namespace vellumix::syntax;
  double megabytes = argc > 1 ? std::atof(argv[1]) : 64.0;
  const char* sample[] = {
      "#include <stdio.h>",
      "/* Copies the input to the output, counting lines as it goes.",
      "   Returns the count, or -1 when a read fails. */",
      "static long copy_lines(FILE* in, FILE* out, const char* name) {",
      "  long count = 0;",
      "  char buffer[4096];",
      "  while (fgets(buffer, sizeof buffer, in) != NULL) {",
      "    if (fputs(buffer, out) == EOF) return -1;  // the disk is full",
      "    ++count;",
      "  }",
      "  if (ferror(in)) {",
      "    fprintf(stderr, \"%s: read failed at line %ld\\n\", name, count + 1);",
      "    return -1;",
      "  }",
      "  double ratio = count * 1.5e-3 + 0x1F;",
      "  switch (buffer[0]) { case '\\n': break; default: ratio = 0; }",
      "  return count;",
      "}",
      "",
  };
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  while (bytes < megabytes * 1e6) {
    for (const char* line : sample) {
      lines.emplace_back(line);
      bytes += lines.back().size() + 1;
    }
  }
  std::vector<TokenClass> classes(Lexer::max_line);
  Lexer lexer(language_named("c"));
  unsigned checksum = 0;
  auto start = std::chrono::steady_clock::now();
  for (const std::string& line : lines) {
    lexer.classify(line, classes.data());
    checksum += static_cast<unsigned>(classes[0]);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("syntax lexer, C: %.1f MB in %.3f s, %.0f MB/s (checksum %u)\n", bytes / 1e6, seconds,
              bytes / 1e6 / seconds, checksum);
  return 0;
}
