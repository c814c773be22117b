#include "printers/local_printer.h"

#include <windows.h>

#include <utility>

#include "os/windows/file_identity.h"
#include "os/windows/text.h"
#include "os/windows/write_all.h"

namespace vellumix {

namespace {

PrinterError failure(const char* what, const std::string& name) {
  return PrinterError{std::string("cannot ") + what + " printer \"" + name +
                      "\": " + system_message(GetLastError())};
}

// A device or a file. A disk file keeps its old contents until the first
// byte of the new listing arrives.
class DevicePrinter : public Printer {
 public:
  DevicePrinter(HANDLE handle, std::string name, bool empty_first)
      : handle_(handle), name_(std::move(name)), empty_first_(empty_first) {
    DWORD mode = 0;
    terminal_ = GetConsoleMode(handle_, &mode) != 0;
  }
  ~DevicePrinter() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  void write(const char* data, std::size_t size) override {
    if (size == 0) return;
    if (empty_first_ && !SetEndOfFile(handle_)) throw failure("write to", name_);
    empty_first_ = false;
    if (!write_all(handle_, data, size)) throw failure("write to", name_);
  }

  void flush() override {}
  bool is_terminal() const override { return terminal_; }

  void close() override {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) throw failure("close", name_);
  }

  std::string identity() const {
    if (handle_ == INVALID_HANDLE_VALUE || GetFileType(handle_) != FILE_TYPE_DISK) return "";
    return identity_of(handle_);
  }

 private:
  HANDLE handle_;
  std::string name_;
  bool empty_first_;
  bool terminal_ = false;
};

}  // namespace

std::vector<std::string> file_identities_of(const Printer& printer) {
  const auto* file = dynamic_cast<const DevicePrinter*>(&printer);
  if (!file) return {};
  return {file->identity()};
}

std::string_view printer_help() {
  return "Printer: --printer or %VELLUMIX_PRINTER%: printer:NAME (a Windows printer,\n"
         "as the Printers settings name it), printer: (the default printer), a file, a\n"
         "device or \"-\" (standard output) [Default: lpt1].\n";
}

// "lpt1" is the parallel port device itself; Windows resolves the reserved
// name whatever the directory. OPEN_ALWAYS makes a missing file; an
// existing one is emptied at the first byte (the position is still 0).
// Documents are refused before any printer opens, so only listings come.
std::unique_ptr<Printer> open_local_printer(const std::string& name, Format) {
  if (name == "-") {
    HANDLE process = GetCurrentProcess();
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(process, GetStdHandle(STD_OUTPUT_HANDLE), process, &handle, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      throw failure("open", name);
    }
    // Standard output as the caller set it up: never emptied.
    return std::make_unique<DevicePrinter>(handle, name, false);
  }
  HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw failure("open", name);
  return std::make_unique<DevicePrinter>(handle, name, GetFileType(handle) == FILE_TYPE_DISK);
}

}  // namespace vellumix
