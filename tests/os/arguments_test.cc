// The program's argument list on this system: patterns the shell left
// alone expanded by the system's own directory search on a real directory,
// and the end of the run when memory runs out on the way.
#include "os/arguments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "args/expand.h"
#include "os/directory.h"
#include "tests/support/argument_lists.h"

namespace vellumix {
namespace {

using testing::expand_shell;
using testing::marks;
using testing::texts;

// A search that fails the way a full heap does.
class ExhaustedSearch : public DirectorySearch {
 public:
  bool exists(const std::string&) override { return false; }
  void find(const std::string&, std::vector<std::string>&) override { throw std::bad_alloc(); }
};

TEST(ProgramArgumentsDeathTest, EndsWithStatus255AndTheMessageWhenMemoryRunsOut) {
  ExhaustedSearch search;
  std::vector<std::string> storage = {"vellumix", "-n", "*.c"};
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  EXPECT_EXIT(program_arguments(int(argv.size()), argv.data(), search),
              ::testing::ExitedWithCode(255),
              "^\r\nrun-time error R6008\r\n- not enough space for arguments\r\n$");
}

// The system's own search, on a real directory.
class SystemSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vellumix-expand-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    for (const char* name : {"A.c", "b.c", "_x.c", "1.c", "-n.c", ".hidden.c", "a\\b.c",
                             "lit*.txt", "lit1.txt", "sub/s1.c", "sub/s2.h"}) {
      make_file(name);
    }
    mkdir((dir_ + "/d.c").c_str(), 0755);
    mkdir((dir_ + "/empty").c_str(), 0755);
    ASSERT_EQ(symlink("nowhere", (dir_ + "/gone*.lnk").c_str()), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  void make_file(const std::string& name) {
    std::string path = dir_ + "/" + name;
    mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
    std::ofstream(path) << "x\n";
  }

  std::string dir_;
};

struct MatchCase {
  const char* pattern;                // relative to the test directory
  std::vector<std::string> expected;  // relative; empty: passed on as typed
};

TEST_F(SystemSearchTest, MatchesLikeTheShell) {
  const MatchCase cases[] = {
      {"*.c", {"-n.c", "1.c", "A.c", "_x.c", "a\\b.c", "b.c", "d.c"}},
      {"?.c", {"1.c", "A.c", "b.c", "d.c"}},
      {".*", {".hidden.c"}},
      {".h*", {".hidden.c"}},
      {"a\\*", {"a\\b.c"}},  // the backslash matches itself, escaping nothing
      {"[ab]*.c", {"a\\b.c", "b.c"}},
      {"sub/*", {"sub/s1.c", "sub/s2.h"}},
      {"sub/*.h", {"sub/s2.h"}},
      {"lit*.txt", {}},   // exists as typed
      {"gone*.lnk", {}},  // so does a dangling link
      {"empty/*", {}},
      {"nosuch/*.c", {}},
      {"*.zzz", {}},
  };
  SystemDirectorySearch search;
  for (const MatchCase& c : cases) {
    std::string word = dir_ + "/" + c.pattern;
    ArgumentList args = expand_shell({word.c_str()}, search);
    std::vector<std::string> want;
    for (const std::string& name : c.expected) want.push_back(dir_ + "/" + name);
    if (want.empty()) want.push_back(word);
    EXPECT_EQ(texts(args), want) << c.pattern;
    EXPECT_EQ(marks(args), std::vector<bool>(want.size(), !c.expected.empty())) << c.pattern;
  }
}

TEST_F(SystemSearchTest, SearchesTheCurrentDirectoryWithoutAPrefix) {
  char* before = getcwd(nullptr, 0);
  ASSERT_EQ(chdir((dir_ + "/sub").c_str()), 0);
  SystemDirectorySearch search;
  ArgumentList args = expand_shell({"*", "../?.c"}, search);
  EXPECT_EQ(chdir(before), 0);
  std::free(before);
  EXPECT_EQ(texts(args),
            (std::vector<std::string>{"s1.c", "s2.h", "../1.c", "../A.c", "../b.c", "../d.c"}));
}

}  // namespace
}  // namespace vellumix
