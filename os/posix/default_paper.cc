#include "os/default_paper.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <fstream>

namespace vellumix {

namespace {

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The first line of /etc/papersize that is neither empty nor a comment.
std::string papersize_file() {
  std::ifstream file("/etc/papersize");
  std::string line;
  while (std::getline(file, line)) {
    line = trimmed(line);
    if (!line.empty() && line[0] != '#') return line;
  }
  return "";
}

// The locale's paper, read without touching the program's own locale.
// glibc gives its size in millimetres.
std::string locale_paper() {
  locale_t locale = newlocale(LC_PAPER_MASK, "", locale_t(0));
  if (locale == locale_t(0)) return "";
  union {
    const char* text;
    unsigned int number;
  } height{nl_langinfo_l(_NL_PAPER_HEIGHT, locale)}, width{nl_langinfo_l(_NL_PAPER_WIDTH, locale)};
  freelocale(locale);
  if (width.number == 216 && height.number == 279) return "letter";
  if (width.number == 216 && height.number == 356) return "legal";
  if (width.number == 210 && height.number == 297) return "a4";
  return "";
}

}  // namespace

DefaultPaper default_paper() {
  const char* variable = std::getenv("PAPERSIZE");
  if (variable && *variable) return {trimmed(variable), "PAPERSIZE"};
  std::string from_file = papersize_file();
  if (!from_file.empty()) return {from_file, "/etc/papersize"};
  std::string from_locale = locale_paper();
  if (!from_locale.empty()) return {from_locale, "LC_PAPER"};
  return {"a4", "the default"};
}

}  // namespace vellumix
