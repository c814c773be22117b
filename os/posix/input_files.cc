#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/posix/file_identity.h"
#include "os/input_files.h"

namespace vellumix {

namespace {

class FileSource : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override { ::close(fd_); }

  long read(char* buffer, std::size_t capacity) override {
    for (;;) {
      ssize_t got = ::read(fd_, buffer, capacity);
      if (got >= 0) return long(got);
      if (errno != EINTR) return -1;
    }
  }

 private:
  int fd_;
};

}  // namespace

OpenedFile InputFiles::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenedFile{nullptr, std::strerror(errno)};
  struct stat info;
  std::string reason;
  if (::fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    reason = std::strerror(EISDIR);
  } else if (S_ISREG(info.st_mode) && is_refused(identity_of(info))) {
    reason = refused_reason;
  }
  if (!reason.empty()) {
    ::close(fd);
    return OpenedFile{nullptr, reason};
  }
  if (S_ISREG(info.st_mode)) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return OpenedFile{std::make_unique<FileSource>(fd), ""};
}

std::unique_ptr<ByteSource> standard_input_source() {
  int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  return std::make_unique<FileSource>(fd);
}

}  // namespace vellumix
