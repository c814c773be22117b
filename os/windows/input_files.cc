#include <windows.h>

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
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }

 private:
  HANDLE handle_;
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
