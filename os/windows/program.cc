#include "os/program.h"

#include <windows.h>

#include <cstring>

#include "os/windows/command_line.h"
#include "os/windows/text.h"

namespace vellumix {

namespace {

// A handle closed when it goes.
struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  void close() {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

// A pipe whose write end the child inherits and whose read end it does not.
bool make_pipe(Handle& read_end, Handle& write_end) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(&read_end.h, &write_end.h, &inherit, 0)) return false;
  return SetHandleInformation(read_end.h, HANDLE_FLAG_INHERIT, 0) != 0;
}

// The first line of the child's standard error (at most 300 bytes), the
// rest read and dropped, on a thread of its own so a child writing much
// to either pipe never waits on the other.
struct ErrorReader {
  HANDLE pipe;
  std::string line;
};

DWORD WINAPI read_errors(void* data) {
  auto* reader = static_cast<ErrorReader*>(data);
  bool done = false;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(reader->pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    for (DWORD k = 0; k < got && !done; ++k) {
      if (buffer[k] == '\n' || buffer[k] == '\r' || reader->line.size() >= 300) done = true;
      else reader->line += buffer[k];
    }
  }
  return 0;
}

// The program file for `name`: a name with a folder in it as it is, else
// the first PATH folder holding it (".exe" added when it has no
// extension), never the current folder before PATH as CreateProcess's own
// search would.
std::wstring program_file(const std::wstring& name) {
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return name;
  DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return L"";
  std::wstring path(size, L'\0');
  size = GetEnvironmentVariableW(L"PATH", &path[0], size);
  path.resize(size);
  wchar_t found[MAX_PATH * 4];
  const DWORD length = SearchPathW(path.c_str(), name.c_str(), L".exe", DWORD(std::size(found)),
                                   found, nullptr);
  if (length == 0 || length >= std::size(found)) return L"";
  return std::wstring(found, length);
}

}  // namespace

ProgramEnd run_system_program(const std::vector<std::string>& args, LineSink& out) {
  ProgramEnd end;
  if (args.empty()) return end;
  std::vector<std::wstring> wide_args;
  for (const std::string& arg : args) wide_args.push_back(wide(arg));
  const std::wstring file = program_file(wide_args[0]);
  if (file.empty()) {
    end.message = system_message(ERROR_FILE_NOT_FOUND);
    return end;
  }
  Handle out_read, out_write, err_read, err_write, nothing;
  if (!make_pipe(out_read, out_write) || !make_pipe(err_read, err_write)) {
    end.message = system_message(GetLastError());
    return end;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  nothing.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
  if (nothing.h == INVALID_HANDLE_VALUE) {
    nothing.h = nullptr;
    end.message = system_message(GetLastError());
    return end;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.h;
  startup.hStdOutput = out_write.h;
  startup.hStdError = err_write.h;
  std::wstring line = command_line(wide_args);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(file.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    end.message = system_message(GetLastError());
    return end;
  }
  Handle child, thread;
  child.h = process.hProcess;
  thread.h = process.hThread;
  end.started = true;
  // Only the child holds the write ends now: the pipes end when it does.
  out_write.close();
  err_write.close();
  nothing.close();

  ErrorReader errors{err_read.h, {}};
  Handle error_thread;
  error_thread.h = CreateThread(nullptr, 0, read_errors, &errors, 0, nullptr);

  // Whatever the sink does, the child and the reader are waited for, so
  // none is left running on this frame.
  auto wait_for_both = [&] {
    if (error_thread.h) {
      WaitForSingleObject(error_thread.h, INFINITE);
    } else {
      read_errors(&errors);  // no thread: drained here, after standard output
    }
    WaitForSingleObject(child.h, INFINITE);
  };
  std::string pending;
  try {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(out_read.h, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    const char* from = buffer;
    const char* const stop = buffer + got;
    while (from < stop) {
      const char* newline =
          static_cast<const char*>(std::memchr(from, '\n', std::size_t(stop - from)));
      if (!newline) {
        pending.append(from, std::size_t(stop - from));
        break;
      }
      if (pending.empty()) {
        out.line(std::string_view(from, std::size_t(newline - from)));
      } else {
        pending.append(from, std::size_t(newline - from));
        out.line(pending);
        pending.clear();
      }
      from = newline + 1;
    }
  }
  if (!pending.empty()) out.line(pending);
  } catch (...) {
    out_read.close();  // the child's next write fails instead of waiting
    wait_for_both();
    throw;
  }
  wait_for_both();
  DWORD status = 0;
  GetExitCodeProcess(child.h, &status);
  end.status = int(status);
  end.message = errors.line;
  return end;
}

}  // namespace vellumix
