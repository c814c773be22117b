// Starts a program with an exact raw command line. Wine builds the command
// line of a program started from Unix out of its Unix arguments, quoting
// them its own way, so the text to pass comes from the environment instead:
//
//   VELLUMIX_LAUNCH_LINE     the command line, passed to CreateProcessA as is
//   VELLUMIX_LAUNCH_PROGRAM  the program to start; when unset, the first
//                            word of the line names it
//
// Both are removed from the environment the program gets. Standard input,
// output and error are passed on, and so is the console: a launcher started
// without one starts the program without one (rather than with a console
// of its own). The exit status is the program's.
#include <cstdio>
#include <string>

#include <windows.h>

namespace {

bool take_variable(const char* name, std::string& value) {
  DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return false;
  value.resize(size);
  value.resize(GetEnvironmentVariableA(name, value.data(), size));
  SetEnvironmentVariableA(name, nullptr);
  return true;
}

}  // namespace

int main() {
  std::string line, program;
  if (!take_variable("VELLUMIX_LAUNCH_LINE", line)) {
    std::fputs("launch: VELLUMIX_LAUNCH_LINE is not set\n", stderr);
    return 127;
  }
  bool named = take_variable("VELLUMIX_LAUNCH_PROGRAM", program);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  DWORD console_processes[1];
  bool has_console = GetConsoleProcessList(console_processes, 1) != 0;
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(named ? program.c_str() : nullptr, line.data(), nullptr, nullptr, TRUE,
                      has_console ? 0 : DETACHED_PROCESS,
                      nullptr, nullptr, &startup, &child)) {
    std::fprintf(stderr, "launch: cannot start it (error %lu)\n", GetLastError());
    return 127;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 127;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return int(status);
}
