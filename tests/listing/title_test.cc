/*
 * Checks how a file name is cut down to a short title and how its extension picks the tab width.
 */
#include "listing/title.h"

#include <gtest/gtest.h>

namespace vellumix {
namespace {

// The base is cut to 8 characters and the extension to 3, and the width follows the shortened
// extension: "BOOT.ASMX" becomes "BOOT.ASM" and gets 6. Dots in a directory name do not count.
TEST(TitleOf, SplitsNameAndPicksTabWidth) {
  struct Case {
    const char* name;
    const char* title;
    int tab_width;
  } cases[] = {
      {"MAIN.C", "MAIN.C", 4},
      {"C:\\SRC\\VERYLONGNAME.PASTE", "VERYLONG.PAS", 4},
      {"MAKEFILE", "MAKEFILE", 8},
      {".PROFILE", ".PRO", 8},
      {"FOO.", "FOO.", 8},
      {"MAIN.CPP", "MAIN.CPP", 8},
      {"MAIN.HPP", "MAIN.HPP", 8},
      {"SRC.V2\\MAKEFILE", "MAKEFILE", 8},
      {"SRC.V2/MAKEFILE", "MAKEFILE", 8},
      {"/HOME/ANN/PROJ/X.H", "X.H", 4},
      {"BOOT.ASM", "BOOT.ASM", 6},
      {"BOOT.ASMX", "BOOT.ASM", 6},
      {"DB.PRG", "DB.PRG", 4},
      {"unit.pas", "unit.pas", 4},  // the extension is compared ignoring case
      {"A.TAR.GZ", "A.TAR.GZ", 8},  // only the last dot starts the extension
      {"B:X.C", "X.C", 4},
      {"", "", 8},
      {"C:", "", 8},
      {"DIR/", "", 8},
  };
  for (const Case& c : cases) {
    TitleInfo info = title_of(c.name);
    EXPECT_EQ(info.title, c.title) << c.name;
    EXPECT_EQ(info.tab_width, c.tab_width) << c.name;
  }
}

}  // namespace
}  // namespace vellumix
