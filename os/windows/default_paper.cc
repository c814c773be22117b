#include "os/default_paper.h"

#include <windows.h>

#include <string>

#include "pages/paper.h"

namespace vellumix {

namespace {

// The locale's DMPAPER number, written as Windows writes it ("9", never
// "09" or " 9"); 0 for any other text.
int paper_number(const char* text) {
  int number = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9' || (c == text && *c == '0') || c - text >= 4) return 0;
    number = number * 10 + (*c - '0');
  }
  return number;
}

}  // namespace

// The user's locale names its paper by a DMPAPER number; the papers a
// locale sets are letter, legal, a3, a4 and a5 (any other number, which
// only a hand-edited setting gives, counts as none).
DefaultPaper default_paper() {
  char text[8] = "";
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, text, sizeof text) > 0) {
    const int number = paper_number(text);
    const bool locale_paper =
        number == 1 || number == 5 || number == 8 || number == 9 || number == 11;
    if (std::optional<Paper> paper = paper_of_windows_code(locale_paper ? number : 0)) {
      return {std::string(paper->name), "the locale"};
    }
  }
  return {"a4", "the default"};
}

}  // namespace vellumix
