// The operating system's side of the Windows build on the real system
// (under wine in CI): the directory search, input files, the console, cell
// widths and the option characters.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "args/expand.h"
#include "os/console.h"
#include "os/directory.h"
#include "os/input_files.h"
#include "os/process_setup.h"
#include "os/program.h"
#include "os/windows/command_line.h"
#include "os/windows/text.h"
#include "os/unicode_widths.h"
#include "tests/support/temp_dir_test.h"

namespace vellumix {
namespace {

using WindowsOsTest = testing::TempDirTest;

std::vector<std::string> found(const std::string& pattern) {
  SystemDirectorySearch search;
  std::vector<std::string> names;
  search.find(pattern, names);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& n) { return n == "." || n == ".."; }),
              names.end());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(WindowsOsTest, SearchFindsFilesAndDirectoriesButNotHiddenOrSystemNames) {
  for (const char* name : {"A.C", "b.c", "HID.C", "SYS.C", "N.H"}) write(name, "x\n");
  ASSERT_TRUE(CreateDirectoryA(path("D.C").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(path("EMPTY").c_str(), nullptr));
  SetFileAttributesA(path("HID.C").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA(path("SYS.C").c_str(), FILE_ATTRIBUTE_SYSTEM);
  if (!(GetFileAttributesA(path("SYS.C").c_str()) & FILE_ATTRIBUTE_SYSTEM) ||
      !(GetFileAttributesA(path("HID.C").c_str()) & FILE_ATTRIBUTE_HIDDEN)) {
    GTEST_SKIP() << "this file system keeps no hidden or system attribute";
  }
  EXPECT_EQ(found(path("*.C")), (std::vector<std::string>{"A.C", "D.C", "b.c"}));
  EXPECT_EQ(found(path("?.?")), (std::vector<std::string>{"A.C", "D.C", "N.H", "b.c"}));
  EXPECT_EQ(found(path("*.zz")), std::vector<std::string>{});
  EXPECT_EQ(found(path("NOSUCH\\*.C")), std::vector<std::string>{});

  // An empty directory gives only "." and "..": the pattern is passed on.
  SystemDirectorySearch search;
  std::string empty = path("EMPTY\\*");
  ArgumentList args = expand_split_words({{"vellumix", false}, {empty, false}}, search);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[1].text, empty);
  EXPECT_FALSE(args[1].from_expansion);

  EXPECT_TRUE(search.exists(path("HID.C")));
  EXPECT_TRUE(search.exists(path("D.C")));
  EXPECT_FALSE(search.exists(path("NOSUCH.C")));
}

TEST_F(WindowsOsTest, InputFilesAreReadInBinaryAndDirectoriesRefused) {
  const std::string bytes = std::string("a\r\nb\rc\x1a", 7) + std::string(1, '\0') + "d\n";
  write("T.C", bytes);
  ASSERT_TRUE(CreateDirectoryA(path("D.C").c_str(), nullptr));
  InputFiles files;
  std::unique_ptr<ByteSource> source = files.open(path("T.C")).source;
  ASSERT_NE(source, nullptr);
  std::string got;
  char buffer[4];
  for (long n; (n = source->read(buffer, sizeof buffer)) > 0;) got.append(buffer, std::size_t(n));
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(files.open(path("D.C")).source, nullptr);
  EXPECT_EQ(files.open(path("NOSUCH.C")).source, nullptr);
  EXPECT_EQ(files.open("").source, nullptr);
}

// Points a standard handle at a file for the life of the object.
class RedirectedStdHandle {
 public:
  RedirectedStdHandle(DWORD which, const std::string& file) : which_(which) {
    saved_ = GetStdHandle(which);
    handle_ = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    SetStdHandle(which, handle_);
  }
  ~RedirectedStdHandle() {
    SetStdHandle(which_, saved_);
    CloseHandle(handle_);
  }

 private:
  DWORD which_;
  HANDLE saved_;
  HANDLE handle_;
};

TEST_F(WindowsOsTest, ConsoleWritesEachLineFeedAsCarriageReturnLineFeed) {
  StdConsole console;
  {
    RedirectedStdHandle out(STD_OUTPUT_HANDLE, path("OUT.TXT"));
    RedirectedStdHandle err(STD_ERROR_HANDLE, path("ERR.TXT"));
    console.out("Now printing \"A.C\"...\n");
    console.err("two\n\nlines");
  }
  EXPECT_EQ(read("OUT.TXT"), "Now printing \"A.C\"...\r\n");
  EXPECT_EQ(read("ERR.TXT"), "two\r\n\r\nlines");
}

// The cells a character takes, from Windows's character types.
TEST(WindowsCellWidths, LettersWithDiacriticsTakeACellMarksNone) {
  UnicodeCellWidths widths;
  struct Case {
    char32_t c;
    int cells;
  } cases[] = {{U'a', 1},      {0xe9, 1},   {0xdf, 1},   {0x2502, 1}, {0x0301, 0},
               {0x05b0, 0},    {0x4e2d, 2}, {0xff21, 2}, {0x093f, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(widths.width(c.c), c.cells) << "U+" << std::hex << unsigned(c.c);
  }
}

TEST(WindowsProcess, BothDashAndSlashStartAnOption) {
  EXPECT_EQ(option_switch_chars(), "-/");
}

// Each argument quoted by the command-line rules and read back by the
// system's own reader of them, unchanged.
TEST(WindowsCommandLine, ArgumentsAreQuotedSoTheSystemReadsThemBack) {
  struct Case {
    const wchar_t* arg;
    const wchar_t* quoted;
  } cases[] = {
      {L"plain", L"plain"},
      {L"", L"\"\""},
      {L"two words", L"\"two words\""},
      {L"tab\there", L"\"tab\there\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"\"", L"\"\\\"\""},
      {L"C:\\dir\\file", L"C:\\dir\\file"},          // no quotes: backslashes stay one
      {L"C:\\my dir\\", L"\"C:\\my dir\\\\\""},     // before the closing quote: doubled
      {L"a\\\"b", L"\"a\\\\\\\"b\""},               // before a quote: doubled, then \"
      {L"a\\\\b c", L"\"a\\\\b c\""},               // not before a quote: as they are
      {L"HEAD~1..HEAD", L"HEAD~1..HEAD"},
      {L"caf\u00e9 \u4e2d", L"\"caf\u00e9 \u4e2d\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quoted_argument(c.arg), c.quoted) << narrow(c.arg);
    const std::wstring line = L"prog.exe " + quoted_argument(c.arg) + L" next";
    int count = 0;
    wchar_t** read = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(count, 3) << narrow(line.c_str());
    EXPECT_EQ(std::wstring(read[1]), c.arg) << narrow(line.c_str());
    EXPECT_EQ(std::wstring(read[2]), L"next");
    LocalFree(read);
  }
  EXPECT_EQ(command_line({L"git", L"diff", L"a b", L""}), L"git diff \"a b\" \"\"");
}

struct Lines : LineSink {
  std::vector<std::string> lines;
  void line(std::string_view text) override { lines.emplace_back(text); }
};

std::string helper_path() {
  std::string path = VELLUMIX_PRINT_ARGUMENTS;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// A program run with no shell between: its arguments arrive as given,
// its output comes line by line, its status and first error line back.
TEST(WindowsPrograms, ArgumentsArriveAsGivenAndOutputComesLineByLine) {
  const std::vector<std::string> args = {helper_path(), "plain", "", "two words",
                                         "say \"hi\"", "C:\\my dir\\", "a\\\"b",
                                         "%PATH%", "a & b | c > d", "caf\xc3\xa9"};
  Lines out;
  const ProgramEnd end = run_system_program(args, out);
  ASSERT_TRUE(end.started) << end.message;
  EXPECT_EQ(end.status, int(args.size()) - 1);
  EXPECT_EQ(end.message, "first error line");
  const std::vector<std::string> expected(args.begin() + 1, args.end());
  EXPECT_EQ(out.lines, expected);
}

TEST(WindowsPrograms, AProgramNotFoundIsNotStartedAndSaysWhy) {
  Lines out;
  const ProgramEnd end = run_system_program({"no-such-program-here"}, out);
  EXPECT_FALSE(end.started);
  EXPECT_FALSE(end.message.empty());
  EXPECT_TRUE(out.lines.empty());
}

}  // namespace
}  // namespace vellumix
