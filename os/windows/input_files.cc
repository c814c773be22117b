#include <windows.h>

#include <string>

#include "os/windows/file_identity.h"
#include "os/input_files.h"
#include "os/windows/text.h"

namespace vellumix {

namespace {

class FileSource : public ByteSource {
 public:
  explicit FileSource(HANDLE handle) : handle_(handle) {}
  ~FileSource() override { CloseHandle(handle_); }

  long read(char* buffer, std::size_t capacity) override {
    DWORD wanted = capacity > 0x40000000 ? 0x40000000 : DWORD(capacity);
    DWORD got = 0;
    if (ReadFile(handle_, buffer, wanted, &got, nullptr)) return long(got);
    // A pipe whose writer has finished reports the end this way.
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) return 0;
    read_error_ = system_message(error);
    return -1;
  }

  std::string read_error() const override { return read_error_; }

  // Read from the end, and the file pointer put back where the reading
  // stands.
  std::string tail(std::size_t size) override {
    LARGE_INTEGER length;
    LARGE_INTEGER zero{};
    LARGE_INTEGER here;
    if (GetFileType(handle_) != FILE_TYPE_DISK || !GetFileSizeEx(handle_, &length) ||
        !SetFilePointerEx(handle_, zero, &here, FILE_CURRENT)) {
      return {};
    }
    LARGE_INTEGER from;
    from.QuadPart = length.QuadPart > LONGLONG(size) ? length.QuadPart - LONGLONG(size) : 0;
    std::string bytes(std::size_t(length.QuadPart - from.QuadPart), '\0');
    std::size_t got = 0;
    if (SetFilePointerEx(handle_, from, nullptr, FILE_BEGIN)) {
      while (got < bytes.size()) {
        DWORD n = 0;
        if (!ReadFile(handle_, &bytes[got], DWORD(bytes.size() - got), &n, nullptr) || n == 0) {
          break;
        }
        got += n;
      }
    }
    SetFilePointerEx(handle_, here, nullptr, FILE_BEGIN);
    bytes.resize(got);
    return bytes;
  }

 private:
  HANDLE handle_;
  std::string read_error_;  // the last failed read's reason
};

}  // namespace

// Opened in binary: the listing's own reader turns CR LF, lone CR and
// Ctrl-Z into lines exactly as on every other system. A directory cannot
// be opened this way (that needs FILE_FLAG_BACKUP_SEMANTICS), so it gives
// no source like a missing file (the system says access is denied).
OpenedFile InputFiles::open(const std::string& path) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return OpenedFile{nullptr, system_message(GetLastError())};
  if (GetFileType(handle) == FILE_TYPE_DISK && is_refused(identity_of(handle))) {
    CloseHandle(handle);
    return OpenedFile{nullptr, refused_reason};
  }
  return OpenedFile{std::make_unique<FileSource>(handle), ""};
}

std::unique_ptr<ByteSource> standard_input_source() {
  HANDLE process = GetCurrentProcess();
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(process, GetStdHandle(STD_INPUT_HANDLE), process, &handle, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return std::make_unique<FileSource>(handle);
}

}  // namespace vellumix
