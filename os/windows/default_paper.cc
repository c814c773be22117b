#include "os/default_paper.h"

#include <windows.h>

namespace vellumix {

// The user's locale names its paper by a DMPAPER number.
DefaultPaper default_paper() {
  char text[8] = "";
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, text, sizeof text) > 0) {
    std::string number = text;
    if (number == "1") return {"letter", "the locale"};
    if (number == "5") return {"legal", "the locale"};
    if (number == "8") return {"a3", "the locale"};
    if (number == "9") return {"a4", "the locale"};
    if (number == "11") return {"a5", "the locale"};
  }
  return {"a4", "the default"};
}

}  // namespace vellumix
