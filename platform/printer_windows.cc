#include "platform/printer.h"

#include <windows.h>

#include "platform/write_all_windows.h"

namespace vellumix {

namespace {

class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(HANDLE handle) : handle_(handle) {}
  ~DevicePrinter() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  void write(const char* data, std::size_t size) override {
    if (!write_all(handle_, data, size)) throw PrinterError{};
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
