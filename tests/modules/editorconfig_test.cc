// The tab width the .editorconfig files above a file set, as
// libeditorconfig reads them, over real directories.

#include "modules/posix/editorconfig_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace vellumix {
namespace {

namespace fs = std::filesystem;

class EditorConfigTabWidth : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vellumix-editorconfig-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const std::string& name, const std::string& text) const {
    const fs::path file = root_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string at(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
};

// Each case is a tree of .editorconfig files (the top one under a root =
// true, so nothing above the test's directory counts) and the width some
// files get.
TEST_F(EditorConfigTabWidth, SectionsGlobsRootAndPrecedence) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, text
    std::string file;
    std::optional<int> width;
  } cases[] = {
      {"a glob on the extension", {{".editorconfig", "root = true\n[*.h]\ntab_width = 8\n"}},
       "include/stdio.h", 8},
      {"a glob that does not match", {{".editorconfig", "root = true\n[*.c]\ntab_width = 8\n"}},
       "include/stdio.h", std::nullopt},
      {"braces", {{".editorconfig", "root = true\n[*.{c,h}]\ntab_width = 2\n"}}, "a/b.h", 2},
      {"a path below the file's directory",
       {{".editorconfig", "root = true\n[lib/**.py]\ntab_width = 4\n"}}, "lib/x/y.py", 4},
      {"a path elsewhere", {{".editorconfig", "root = true\n[lib/**.py]\ntab_width = 4\n"}},
       "src/y.py", std::nullopt},
      {"a whole name", {{".editorconfig", "root = true\n[Makefile]\ntab_width = 8\n"}},
       "sub/Makefile", 8},
      {"every file", {{".editorconfig", "root = true\n[*]\nindent_size = 3\n"}}, "a.txt", 3},
      {"indent_size stands for tab_width",
       {{".editorconfig", "root = true\n[*]\nindent_style = tab\nindent_size = 8\n"}}, "a.c", 8},
      {"tab_width over indent_size",
       {{".editorconfig", "root = true\n[*]\nindent_size = 4\ntab_width = 8\n"}}, "a.c", 8},
      {"indent_size = tab with a tab_width",
       {{".editorconfig", "root = true\n[*]\nindent_size = tab\ntab_width = 6\n"}}, "a.c", 6},
      {"indent_size = tab alone", {{".editorconfig", "root = true\n[*]\nindent_size = tab\n"}},
       "a.c", std::nullopt},
      {"the later section in one file",
       {{".editorconfig", "root = true\n[*]\ntab_width = 4\n[*.h]\ntab_width = 8\n"}}, "a.h", 8},
      {"the nearer file over the farther",
       {{".editorconfig", "root = true\n[*]\ntab_width = 4\n"},
        {"sub/.editorconfig", "[*]\ntab_width = 8\n"}},
       "sub/a.c", 8},
      {"the farther file where the nearer is silent",
       {{".editorconfig", "root = true\n[*.c]\ntab_width = 4\n"},
        {"sub/.editorconfig", "[*.h]\ntab_width = 8\n"}},
       "sub/a.c", 4},
      {"root = true ends the search",
       {{".editorconfig", "root = true\n[*]\ntab_width = 4\n"},
        {"sub/.editorconfig", "root = true\n[*.h]\ntab_width = 8\n"}},
       "sub/a.c", std::nullopt},
      {"a width out of range", {{".editorconfig", "root = true\n[*]\ntab_width = 40\n"}}, "a.c",
       std::nullopt},
      {"no .editorconfig but the root's, empty", {{".editorconfig", "root = true\n"}}, "a.c",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& [name, text] : c.files) write(name, text);
    EXPECT_EQ(EditorConfigFiles().tab_width(at(c.file)), c.width);
  }
}

// A name relative to the working directory is looked up from there.
TEST_F(EditorConfigTabWidth, ARelativeNameIsFoundFromTheWorkingDirectory) {
  write(".editorconfig", "root = true\n[*.h]\ntab_width = 8\n");
  write("inc/a.h", "int x;\n");
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  EditorConfigFiles files;
  const std::optional<int> relative = files.tab_width("inc/a.h");
  const std::optional<int> dotted = files.tab_width("./inc/../inc/a.h");
  fs::current_path(before);
  EXPECT_EQ(relative, 8);
  EXPECT_EQ(dotted, 8);
}

// One run asks for files in many directories, in any order: what it found
// in one directory (a file or none) never speaks for another, and a
// directory without a .editorconfig of its own still gets those above it.
TEST_F(EditorConfigTabWidth, OneRunOverDirectoriesWithDifferentFiles) {
  write(".editorconfig", "root = true\n[*.h]\ntab_width = 8\n");
  write("two/.editorconfig", "[*]\ntab_width = 2\n");
  write("two/three/.editorconfig", "[*.c]\ntab_width = 3\n");
  write("alone/.editorconfig", "root = true\n");
  write("alone/below/.editorconfig", "[*.c]\nindent_size = 6\n");
  const struct {
    const char* file;
    std::optional<int> width;
  } asked[] = {
      {"none/a.h", 8},        {"none/a.c", std::nullopt}, {"two/three/a.h", 2},
      {"two/three/a.c", 3},   {"two/a.c", 2},             {"a.h", 8},
      {"alone/a.h", std::nullopt}, {"alone/below/a.c", 6}, {"alone/below/deep/a.h", std::nullopt},
      {"none/deeper/a.h", 8}, {"two/three/four/a.c", 3},  {"none/a.h", 8},
  };
  EditorConfigFiles files;
  for (const auto& a : asked) EXPECT_EQ(files.tab_width(at(a.file)), a.width) << a.file;
}

}  // namespace
}  // namespace vellumix
