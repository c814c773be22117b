#include "windows_run.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace e2e {

namespace {

std::string today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%02u", now.wMonth, now.wDay, now.wYear % 100);
  return text;
}

bool digits_at(const std::string& text, std::size_t at, const char* shape) {
  for (std::size_t i = 0; shape[i]; ++i) {
    char c = at + i < text.size() ? text[at + i] : '\0';
    bool fits = shape[i] == '9' ? (c >= '0' && c <= '9') : c == shape[i];
    if (!fits) return false;
  }
  return true;
}

// An inheritable handle on a file of the sandbox, for a standard stream.
HANDLE inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void set_variable(const char* name, const std::string* value) {
  SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
}

// Starts the launcher and waits for it and everything it started; a job
// object lets the timeout end the program too, not only the launcher.
Outcome launch(const std::string& dir, unsigned long timeout_ms) {
  Outcome outcome;
  std::string out_path = dir + "\\stdout.txt", err_path = dir + "\\stderr.txt";
  HANDLE in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = inheritable(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inheritable(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  std::string launcher = windows_path(VELLUMIX_LAUNCH_BIN);
  std::string line = "launch";
  PROCESS_INFORMATION child{};
  if (CreateProcessA(launcher.c_str(), line.data(), nullptr, nullptr, TRUE,
                     DETACHED_PROCESS | CREATE_SUSPENDED, nullptr, dir.c_str(), &startup,
                     &child)) {
    AssignProcessToJobObject(job, child.hProcess);
    ResumeThread(child.hThread);
    if (WaitForSingleObject(child.hProcess, timeout_ms) != WAIT_OBJECT_0) {
      outcome.timed_out = true;
      TerminateJobObject(job, 1);
      WaitForSingleObject(child.hProcess, 5000);
    }
    GetExitCodeProcess(child.hProcess, &outcome.exit_status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  } else {
    outcome.start_error = "cannot start " + launcher + ": error " + std::to_string(GetLastError());
  }
  for (HANDLE handle : {in, out, err, job}) CloseHandle(handle);
  outcome.out = read_file(out_path);
  outcome.err = read_file(err_path);
  return outcome;
}

}  // namespace

void WindowsRun::SetUp() {
  static unsigned serial = 0;
  char temp[MAX_PATH + 1];
  DWORD size = GetTempPathA(sizeof temp, temp);
  ASSERT_GT(size, 0u);
  // Under wine a sandbox is not always removed whole, and process ids come
  // round again, so a name may be taken by a directory an earlier run left.
  const std::string stem =
      std::string(temp, size) + "vellumix-e2e-" + std::to_string(GetCurrentProcessId()) + "-";
  bool made = false;
  do {
    dir_ = stem + std::to_string(++serial);
    made = CreateDirectoryA(dir_.c_str(), nullptr);
  } while (!made && GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(made) << dir_;
}

void WindowsRun::TearDown() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void WindowsRun::write_file(const std::string& relative, std::string_view bytes) const {
  std::ofstream file(path(relative), std::ios::binary);
  file.write(bytes.data(), std::streamsize(bytes.size()));
  ASSERT_TRUE(file.good()) << relative;
}

void WindowsRun::make_directory(const std::string& relative) const {
  ASSERT_TRUE(CreateDirectoryA(path(relative).c_str(), nullptr)) << relative;
}

Outcome WindowsRun::run_printing_to(const std::string& printer, const std::string& arguments,
                                    unsigned long timeout_ms) const {
  std::string line = "vellumix " + arguments;
  std::string program = windows_path(VELLUMIX_BIN);
  set_variable("VELLUMIX_LAUNCH_LINE", &line);
  set_variable("VELLUMIX_LAUNCH_PROGRAM", &program);
  set_variable("VELLUMIX_PRINTER", printer.empty() ? nullptr : &printer);
  run_started_date_ = today();
  Outcome outcome = launch(dir_, timeout_ms);
  run_ended_date_ = today();
  EXPECT_EQ(outcome.start_error, "");
  EXPECT_FALSE(outcome.timed_out) << "killed after " << timeout_ms << " ms: " << line;
  return outcome;
}

std::string WindowsRun::expected(const std::vector<PrintedFile>& files, const Layout& layout,
                                 const std::string& printed) const {
  return run_listing(files, layout, [&](std::size_t offset, const std::string& title) {
    std::string head = "Printout of \"" + title + "\"\r\nPrinted on ";
    std::size_t at = offset + head.size();
    bool shaped = printed.compare(offset, head.size(), head) == 0 &&
                  digits_at(printed, at, "99/99/99 at 99:99:99\r\n");
    std::string date = shaped ? printed.substr(at, 8) : "";
    EXPECT_TRUE(shaped) << "no header of " << title << " with stamps at offset " << offset;
    EXPECT_TRUE(!shaped || date == run_started_date_ || date == run_ended_date_)
        << "date " << date << " is not the day of the run";
    if (!shaped) return Stamps{"--/--/--", "--:--:--"};
    return Stamps{date, printed.substr(at + 12, 8)};
  });
}

std::string windows_path(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string text = "Z:" + path;
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  auto around = [at](const std::string& text) {
    std::size_t from = at < 40 ? 0 : at - 40;
    return ::testing::PrintToString(text.substr(from, 80));
  };
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
         << at << "\n  actual:   " << around(actual) << "\n  expected: " << around(expected);
}

std::string console_text(const std::string& fixture) {
  std::string text;
  for (char c : vellumix::testing::fixture_text(fixture)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

::testing::AssertionResult BannerThen(const std::string& err, const std::string& rest) {
  static const std::string banner = console_text("banner.txt");
  if (err.compare(0, banner.size(), banner) != 0) {
    return ::testing::AssertionFailure() << "no banner at the start of " << ::testing::PrintToString(err);
  }
  return SameBytes(err.substr(banner.size()), rest);
}

std::string announcement(const std::string& title) {
  return "Now printing \"" + title + "\"...\r\n";
}

std::string cannot_open(const std::string& shown, const std::string& given,
                        const std::string& reason) {
  return "Error: Cannot open \"" + shown + "\"...\r\nvellumix: cannot open \"" + given + "\": " +
         reason + "\r\n";
}

std::string system_reason(unsigned long error) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, error, 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  const std::string_view trailing = "\r\n .";
  while (!reason.empty() && trailing.find(reason.back()) != std::string_view::npos) {
    reason.pop_back();
  }
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

std::string lines_text(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

}  // namespace e2e
