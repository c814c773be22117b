#include "platform/printer.h"

#include <cstdlib>

#include <windows.h>

namespace vellumix {

namespace {

class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(HANDLE handle) : handle_(handle) {}
  ~DevicePrinter() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  // WriteFile takes at most 4 GiB at a time, and a device may take less.
  void write(const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD chunk = size > 0x40000000 ? 0x40000000 : DWORD(size);
      DWORD done = 0;
      if (!WriteFile(handle_, data, chunk, &done, nullptr) || done == 0) throw PrinterError{};
      data += done;
      size -= done;
    }
  }

  void flush() override {}

  void close() override {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) throw PrinterError{};
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::string printer_name() {
  const char* name = std::getenv("VELLUMIX_PRINTER");
  return name && *name ? name : "lpt1";
}

// "lpt1" is the parallel port device itself; Windows resolves the reserved
// name whatever the directory. CREATE_ALWAYS is what "wb" asks of a file:
// made if missing, emptied if there.
std::unique_ptr<Printer> open_printer(const std::string& name) {
  HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<DevicePrinter>(handle);
}

}  // namespace vellumix
