#include "platform/printer.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vellumix {

namespace {

// Writes all of data to fd, waiting on a device that is not ready.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done > 0) {
      data += done;
      size -= std::size_t(done);
    } else if (done < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else if (done < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

class FilePrinter : public Printer {
 public:
  explicit FilePrinter(int fd) : fd_(fd) {}
  ~FilePrinter() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void write(const char* data, std::size_t size) override {
    if (!write_all(fd_, data, size)) throw PrinterError{};
  }

  void flush() override {}

  void close() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw PrinterError{};
  }

 private:
  int fd_;
};

}  // namespace

std::string printer_name() {
  const char* name = std::getenv("VELLUMIX_PRINTER");
  return name && *name ? name : "lpt1";
}

std::unique_ptr<Printer> open_printer(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<FilePrinter>(fd);
}

}  // namespace vellumix
