// Runs the built program the way a user does, with patterns quoted past the
// shell, and checks the printer bytes, standard output, standard error and
// the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/reference.h"

namespace {

namespace reference = vellumix::reference;

struct Result {
  int status = -1;
  bool printer_opened = false;
  std::string printer;
  std::string out;
  std::string err;  // after the banner
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stamps change from run to run; everything else is compared exactly.
std::string without_stamps(const std::string& printer) {
  static const std::regex stamp("Printed on \\d\\d/\\d\\d/\\d\\d at \\d\\d:\\d\\d:\\d\\d\r\n");
  return std::regex_replace(printer, stamp, "Printed on <date> at <time>\r\n");
}

// The listing of a file of one line, which fits on one page.
std::string one_page(const std::string& title, const std::string& line, bool numbered = true) {
  return reference::listing(title, {line}, {80, numbered}, {"<date>", "<time>"});
}

std::string now_printing(const std::vector<std::string>& titles) {
  std::string out;
  for (const std::string& title : titles) out += "Now printing \"" + title + "\"...\n";
  return out;
}

// The name as the listing shows it, then the name as opened with the
// system's reason.
std::string cannot_open(const std::string& shown, const std::string& given,
                        const std::string& reason) {
  return "Error: Cannot open \"" + shown + "\"...\nvellumix: cannot open \"" + given + "\": " +
         reason + "\n";
}

const char kNoSuchFile[] = "No such file or directory";
const char kIsADirectory[] = "Is a directory";

class ExpandE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vellumix-e2e-expand-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    work_ = root_ + "/work";
    ASSERT_EQ(mkdir(work_.c_str(), 0755), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

  // A file whose one line tells which file was printed.
  void make_file(const std::string& name) {
    std::ofstream(work_ + "/" + name, std::ios::binary) << "this is " << name << "\n";
  }
  void make_dir(const std::string& name) { ASSERT_EQ(mkdir((work_ + "/" + name).c_str(), 0755), 0); }

  // Runs the program in the work directory without a shell, so every
  // argument arrives exactly as given. address_space_limit > 0 caps the
  // child's address space in bytes.
  Result run(const std::vector<std::string>& args, rlim_t address_space_limit = 0) {
    std::string printer = root_ + "/printer", out = root_ + "/out", err = root_ + "/err";
    unlink(printer.c_str());
    std::vector<char*> argv{const_cast<char*>(VELLUMIX_BIN)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();  // no terminal to pause on
      if (chdir(work_.c_str()) != 0) _exit(120);
      setenv("VELLUMIX_PRINTER", printer.c_str(), 1);
      int in = open("/dev/null", O_RDONLY);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, STDIN_FILENO);
      dup2(o, STDOUT_FILENO);
      dup2(e, STDERR_FILENO);
      if (address_space_limit > 0) {
        rlimit limit{address_space_limit, address_space_limit};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(121);
      }
      execv(argv[0], argv.data());
      _exit(122);
    }
    Result result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.printer_opened = access(printer.c_str(), F_OK) == 0;
    result.printer = without_stamps(read_file(printer));
    result.out = read_file(out);
    result.err = read_file(err);
    static const std::string banner = vellumix::testing::fixture_text("banner.txt");
    if (result.err.rfind(banner, 0) == 0) result.err.erase(0, banner.size());
    return result;
  }

  std::string root_, work_;
};

TEST_F(ExpandE2e, PatternPrintsMatchesInByteOrderAndReportsADirectory) {
  for (const char* name : {"A.c", "b.c", "_x.c", "1.c", "notes.txt"}) make_file(name);
  make_dir("d.c");
  Result r = run({"*.c"});
  EXPECT_EQ(r.status, 2);  // the directory
  EXPECT_EQ(r.printer, one_page("1.C", "this is 1.c") + one_page("A.C", "this is A.c") +
                           one_page("_X.C", "this is _x.c") + one_page("B.C", "this is b.c"));
  EXPECT_EQ(r.out, now_printing({"1.C", "A.C", "_X.C", "B.C"}));
  EXPECT_EQ(r.err, cannot_open("D.C", "d.c", kIsADirectory));
}

TEST_F(ExpandE2e, PatternInASubdirectoryKeepsItsDirectoryPart) {
  make_dir("sub");
  for (const char* name : {"sub/b.c", "sub/a.c", "sub/a.h", "top.c"}) make_file(name);
  make_dir("sub/d.c");
  Result r = run({"sub/*.c"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.printer, one_page("A.C", "this is sub/a.c") + one_page("B.C", "this is sub/b.c"));
  EXPECT_EQ(r.out, now_printing({"A.C", "B.C"}));
  EXPECT_EQ(r.err, cannot_open("SUB/D.C", "sub/d.c", kIsADirectory));
}

TEST_F(ExpandE2e, WordsThatStayAsTyped) {
  make_file("a.c");
  make_file("lit*.c");  // a name that exists as typed is no pattern
  make_file("lit1.c");
  make_dir("src");
  make_file("src/x.c");
  Result r = run({"*.zzz", "src*/x.c", "lit*.c"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.printer, one_page("LIT*.C", "this is lit*.c"));
  EXPECT_EQ(r.out, now_printing({"LIT*.C"}));
  EXPECT_EQ(r.err, cannot_open("*.ZZZ", "*.zzz", kNoSuchFile) +
                       cannot_open("SRC*/X.C", "src*/x.c", kNoSuchFile));
}

TEST_F(ExpandE2e, StarInAnEmptyDirectoryIsPassedOn) {
  Result r = run({"*"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.printer, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, cannot_open("*", "*", kNoSuchFile));
}

TEST_F(ExpandE2e, SamePatternTwicePrintsEachFileTwice) {
  make_file("b.c");
  make_file("a.c");
  Result r = run({"*.c", "*.c"});
  std::string once = one_page("A.C", "this is a.c") + one_page("B.C", "this is b.c");
  EXPECT_EQ(r.printer, once + once);
  EXPECT_EQ(r.out, now_printing({"A.C", "B.C", "A.C", "B.C"}));
}

TEST_F(ExpandE2e, MoreThanTwentyMatchesAreAllPrinted) {
  std::string expected;
  std::vector<std::string> titles;
  for (int i = 24; i >= 0; --i) make_file("f" + std::to_string(100 + i) + ".c");
  for (int i = 0; i < 25; ++i) {
    std::string n = std::to_string(100 + i);
    expected += one_page("F" + n + ".C", "this is f" + n + ".c");
    titles.push_back("F" + n + ".C");
  }
  Result r = run({"*.c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.printer, expected);
  EXPECT_EQ(r.out, now_printing(titles));
  EXPECT_EQ(r.err, "");
}

TEST_F(ExpandE2e, OptionsAfterAPatternStillApply) {
  make_file("a.c");
  make_file("b.c");
  Result r = run({"*.c", "-n"});
  EXPECT_EQ(r.printer,
            one_page("A.C", "this is a.c", false) + one_page("B.C", "this is b.c", false));
}

TEST_F(ExpandE2e, ExpandedNamesAreFilesButTypedOnesKeepTheOptionRule) {
  make_file("-n.c");
  make_file("a.c");
  Result expanded = run({"*.c"});
  EXPECT_EQ(expanded.printer, one_page("-N.C", "this is -n.c") + one_page("A.C", "this is a.c"));
  EXPECT_EQ(expanded.out, now_printing({"-N.C", "A.C"}));

  Result typed = run({"-n.c", "a.c"});
  EXPECT_EQ(typed.printer, one_page("A.C", "this is a.c", false));
}

TEST_F(ExpandE2e, HiddenFilesOnlyForALeadingDot) {
  make_file(".h.c");
  make_file("a.c");
  EXPECT_EQ(run({"*.c"}).out, now_printing({"A.C"}));
  Result hidden = run({".*.c"});
  EXPECT_EQ(hidden.printer, one_page(".H.C", "this is .h.c"));
  EXPECT_EQ(hidden.out, now_printing({".H.C"}));
}

TEST_F(ExpandE2e, RunningOutOfMemoryEndsWithStatus255BeforeTheBanner) {
  // Each "*" yields 200 names of some 250 bytes, 50 KB of list; 3000 of
  // them need far more than the cap leaves after start-up. The search's own
  // buffers are among what runs out, not only the list.
  constexpr rlim_t cap = 64 << 20;
  for (int i = 0; i < 200; ++i) make_file(std::string(240, 'n') + std::to_string(1000 + i) + ".c");
  if (run({}, cap).status != 0) GTEST_SKIP() << "the program cannot start under a 64 MB address space";

  Result r = run(std::vector<std::string>(3000, "*"), cap);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "\r\nrun-time error R6008\r\n- not enough space for arguments\r\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(r.printer_opened);
}

}  // namespace
