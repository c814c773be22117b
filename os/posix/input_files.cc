#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/posix/file_identity.h"
#include "os/input_files.h"

namespace vellumix {

namespace {

class FileSource : public ByteSource {
 public:
  // small_size: the size of a small regular file as it was opened, else 0.
  explicit FileSource(int fd, off_t small_size = 0) : fd_(fd), small_size_(small_size) {}
  ~FileSource() override { ::close(fd_); }

  long read(char* buffer, std::size_t capacity) override {
    // A small file read to the size it was opened with is at its end: the
    // read that would say so is a call a file in a run of many.
    if (small_size_ > 0 && delivered_ == small_size_) return 0;
    for (;;) {
      ssize_t got = ::read(fd_, buffer, capacity);
      if (got >= 0) {
        delivered_ += got;
        return long(got);
      }
      if (errno != EINTR) {
        read_error_ = std::strerror(errno);
        return -1;
      }
    }
  }

  std::string read_error() const override { return read_error_; }

  // pread leaves the file's offset where the reading stands.
  std::string tail(std::size_t size) override {
    struct stat info;
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const off_t length = info.st_size;
    const off_t from = length > off_t(size) ? length - off_t(size) : 0;
    std::string bytes(std::size_t(length - from), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::pread(fd_, &bytes[got], bytes.size() - got, from + off_t(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += std::size_t(n);
    }
    bytes.resize(got);
    return bytes;
  }

 private:
  int fd_;
  const off_t small_size_;
  off_t delivered_ = 0;     // bytes read so far
  std::string read_error_;  // the last failed read's reason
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
  // A file of a read or two gains nothing from read-ahead advice: it
  // would cost a call a file in a run of many small ones.
  constexpr off_t small_file = 64 * 1024;
  if (S_ISREG(info.st_mode) && info.st_size >= small_file) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  const off_t small_size = S_ISREG(info.st_mode) && info.st_size < small_file ? info.st_size : 0;
  return OpenedFile{std::make_unique<FileSource>(fd, small_size), ""};
}

std::unique_ptr<ByteSource> standard_input_source() {
  int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  return std::make_unique<FileSource>(fd);
}

}  // namespace vellumix
