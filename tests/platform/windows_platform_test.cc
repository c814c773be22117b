// The Windows platform layer on the real system (under wine in CI).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "os/unicode_widths.h"
#include "os/console.h"
#include "os/directory.h"
#include "os/input_files.h"
#include "printers/local_printer.h"
#include "os/process_setup.h"
#include "args/expand.h"

namespace vellumix {
namespace {

class WindowsPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH + 1];
    DWORD size = GetTempPathA(sizeof temp, temp);
    ASSERT_GT(size, 0u);
    dir_ = std::string(temp, size) + "vellumix-platform-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << dir_;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string path(const std::string& name) const { return dir_ + "\\" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream file(path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  std::string dir_;
};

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

TEST_F(WindowsPlatformTest, SearchFindsFilesAndDirectoriesButNotHiddenOrSystemNames) {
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

TEST_F(WindowsPlatformTest, InputFilesAreReadInBinaryAndDirectoriesRefused) {
  const std::string bytes = std::string("a\r\nb\rc\x1a", 7) + std::string(1, '\0') + "d\n";
  write("T.C", bytes);
  ASSERT_TRUE(CreateDirectoryA(path("D.C").c_str(), nullptr));
  InputFiles files;
  std::unique_ptr<ByteSource> source = files.open(path("T.C"));
  ASSERT_NE(source, nullptr);
  std::string got;
  char buffer[4];
  for (long n; (n = source->read(buffer, sizeof buffer)) > 0;) got.append(buffer, std::size_t(n));
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(files.open(path("D.C")), nullptr);
  EXPECT_EQ(files.open(path("NOSUCH.C")), nullptr);
  EXPECT_EQ(files.open(""), nullptr);
}

TEST_F(WindowsPlatformTest, PrinterFileIsEmptiedThenGetsTheBytesUnchanged) {
  write("PRN.OUT", "left from an earlier run, longer than the new listing\n");
  std::unique_ptr<Printer> printer = open_printer(path("PRN.OUT"));
  ASSERT_NE(printer, nullptr);
  printer->write("a\r\nb\n\f", 6);
  printer->close();
  EXPECT_EQ(read("PRN.OUT"), "a\r\nb\n\f");
  try {
    open_printer(path("NOSUCH\\PRN.OUT"));
    ADD_FAILURE() << "a printer in a missing directory opened";
  } catch (const PrinterError& error) {
    EXPECT_EQ(error.detail.rfind("cannot open printer \"" + path("NOSUCH\\PRN.OUT") + "\": ", 0), 0u)
        << error.detail;
  }
}

TEST_F(WindowsPlatformTest, PrinterFileKeepsItsListingWhenNothingIsWritten) {
  write("PRN.OUT", "an earlier listing\f");
  open_printer(path("PRN.OUT"))->close();
  EXPECT_EQ(read("PRN.OUT"), "an earlier listing\f");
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

TEST_F(WindowsPlatformTest, ConsoleWritesEachLineFeedAsCarriageReturnLineFeed) {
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

}  // namespace
}  // namespace vellumix
