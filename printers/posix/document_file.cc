#include "printers/posix/document_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "os/posix/file_identity.h"
#include "os/posix/write_all.h"
#include "printers/posix/printer_failure.h"
#include "printers/interrupt_guard.h"
#include "printers/temporary_name.h"
#include "text/visible_controls.h"

namespace vellumix {

namespace {

// The file a document goes to: its path, a link's resolved, and the
// earlier file it replaces, if there is one. An earlier file that may be
// written but not replaced gets the document written into it at the end
// (in_place), from a hidden file made beside `temporary_at`.
struct Target {
  std::string path;
  std::optional<struct stat> earlier;
  bool in_place = false;
  std::string temporary_at;
};

// The random bytes of a temporary file's name (see temporary_name.h).
constexpr std::size_t temporary_random_bytes = 12;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where a link leads, once the system has let the program follow it (a
// kernel that protects links in shared directories refuses the stat
// before): the path of the very file the stat found.
std::optional<std::string> resolved(const std::string& name, const struct stat& found) {
  char* path = ::realpath(name.c_str(), nullptr);
  if (!path) return std::nullopt;
  std::string text = path;
  std::free(path);
  struct stat there;
  if (::stat(text.c_str(), &there) != 0 || !same_file(there, found)) return std::nullopt;
  return text;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A link the kernel would not follow to make a file: one in a directory
// anyone may write to and only owners may unlink from (/tmp), owned by
// neither the directory's owner nor this user.
bool link_not_to_follow(const std::string& name, const struct stat& link) {
  struct stat directory;
  if (::stat(directory_of(name).c_str(), &directory) != 0) return true;
  const bool shared = (directory.st_mode & S_ISVTX) && (directory.st_mode & S_IWOTH);
  return shared && link.st_uid != directory.st_uid && link.st_uid != ::geteuid();
}

// Where a link that leads nowhere would make its file: the last name of
// the chain, in its directory resolved; nullopt for a loop, a chain too
// long or a directory that is not there.
std::optional<std::string> dangling_end(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0) {
      if (errno != ENOENT) return std::nullopt;
      char* directory = ::realpath(directory_of(path).c_str(), nullptr);
      if (!directory) return std::nullopt;
      const std::string last = path.substr(path.rfind('/') == std::string::npos
                                               ? 0
                                               : path.rfind('/') + 1);
      std::string end = std::string(directory) + (directory[1] ? "/" : "") + last;
      std::free(directory);
      return end;
    }
    if (!S_ISLNK(link.st_mode) || link_not_to_follow(path, link)) return std::nullopt;
    std::string to(static_cast<std::size_t>(link.st_size) + 1 + PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), to.data(), to.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= to.size()) return std::nullopt;
    to.resize(static_cast<std::size_t>(length));
    if (to.back() == '/') return std::nullopt;
    path = to.front() == '/' ? to : directory_of(path) + "/" + to;
  }
  return std::nullopt;
}

// Whether this user may make a file in `directory` and rename it over
// `file` there: a directory it may write to, and, where only owners may
// unlink (the sticky bit, as on /tmp), a file or directory of its own.
bool may_replace(const std::string& directory, const struct stat& file) {
  struct stat status;
  if (::stat(directory.c_str(), &status) != 0) return false;
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  const uid_t user = ::geteuid();
  return !(status.st_mode & S_ISVTX) || user == 0 || file.st_uid == user ||
         status.st_uid == user;
}

// An earlier file that may be written but not replaced is written in
// place at the end, from a hidden file beside it where its directory may
// be written, else in the directory for temporary files.
Target in_place_if_need_be(Target target) {
  const std::string directory = directory_of(target.path);
  if (may_replace(directory, *target.earlier)) return target;
  target.in_place = true;
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    const char* temporary = std::getenv("TMPDIR");
    const std::size_t slash = target.path.rfind('/');
    target.temporary_at = std::string(temporary && *temporary == '/' ? temporary : "/tmp") + "/" +
                          target.path.substr(slash == std::string::npos ? 0 : slash + 1);
  }
  return target;
}

// The target of `name`, or nullopt when it is no regular file to replace
// or to make (see open_document_file).
std::optional<Target> find_target(const std::string& name) {
  if (name.empty() || name.back() == '/') return std::nullopt;
  struct stat found;
  struct stat link;
  if (::stat(name.c_str(), &found) != 0) {
    if (errno != ENOENT) return std::nullopt;
    // A missing file is made; one behind a link that leads nowhere is
    // made where the link leads, as any other document is.
    if (::lstat(name.c_str(), &link) != 0) return Target{name, std::nullopt, false, ""};
    std::optional<std::string> end = dangling_end(name);
    if (!end) return std::nullopt;
    return Target{*end, std::nullopt, false, ""};
  }
  if (!S_ISREG(found.st_mode)) return std::nullopt;
  // A file the program may not write stays unwritable: replacing it only
  // because its directory may be written would be a surprise.
  if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return std::nullopt;
  if (::lstat(name.c_str(), &link) != 0) return std::nullopt;
  std::string path = name;
  if (S_ISLNK(link.st_mode)) {
    std::optional<std::string> end = resolved(name, found);
    if (!end) return std::nullopt;
    path = *end;
  }
  return in_place_if_need_be(Target{path, found, false, path});
}

// Gives the new file the earlier one's owner and group as far as the
// system allows (a user may give a file only one of their own groups),
// then its mode, which a change of owner can clear bits of.
bool keep_attributes(int fd, const struct stat& earlier) {
  if (earlier.st_uid != ::geteuid() || earlier.st_gid != ::getegid()) {
    if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
      [[maybe_unused]] int ignored = ::fchown(fd, uid_t(-1), earlier.st_gid);
    }
  }
  return ::fchmod(fd, earlier.st_mode & 07777) == 0;
}

// Makes the rename last: the directory's entry goes to the disk too. A
// failure here leaves a whole document in place, so it is not reported.
void sync_directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class DocumentFile : public Printer {
 public:
  DocumentFile(std::string name, Target target)
      : name_(std::move(name)),
        target_(std::move(target.path)),
        temporary_at_(target.temporary_at.empty() ? target_ : std::move(target.temporary_at)),
        in_place_(target.in_place),
        earlier_identity_(target.earlier ? identity_of(*target.earlier) : "") {
    // Watched from before the temporary file exists until it is gone.
    guard_.job_started([this] {
      return remove_temporary().value_or("the unfinished document was removed");
    });
    try {
      create(target.earlier);
    } catch (...) {
      end();
      throw;
    }
  }
  ~DocumentFile() override { end(); }

  void write(const char* data, std::size_t size) override {
    if (size == 0) return;
    if (!write_all(fd_, data, size)) throw printer_failure("write to", name_, errno);
    written_ = true;
  }

  void flush() override {}

  void close() override;

  std::string identity() const {
    struct stat info;
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return "";
    return identity_of(info);
  }
  // The file the document replaces; "" when there is none.
  const std::string& earlier_identity() const { return earlier_identity_; }

 private:
  void create(const std::optional<struct stat>& earlier);
  std::optional<std::string> remove_temporary();
  void discard();
  // The temporary file removed, if it is still there, and no interrupt
  // reaching this object any more.
  void end() {
    discard();
    guard_.job_ended();
  }

  void copy_into_target();

  InterruptGuard guard_;
  std::string name_;    // the printer as given
  std::string target_;  // the file the document goes to
  std::string temporary_at_;  // the temporary file's name is made beside this
  bool in_place_;             // written into target_ at the end, not renamed over it
  std::string earlier_identity_;
  // Whether the temporary file is still there to remove, between the run
  // and an interrupt: its name, empty once it is renamed or removed.
  std::mutex mutex_;
  std::string temporary_;
  int fd_ = -1;
  bool written_ = false;
};

// A temporary file of an earlier run to the same file that was killed
// (SIGKILL cannot be caught) is removed once it is sure to be stale: a
// name of the form this program makes for the file, a regular file of this
// user's, unchanged for a day. Nothing is said either way.
void remove_stale_temporaries(const std::string& target) {
  const std::string directory = directory_of(target);
  DIR* entries = ::opendir(directory.c_str());
  if (!entries) return;
  const std::time_t day_ago = std::time(nullptr) - 24 * 60 * 60;
  while (const dirent* entry = ::readdir(entries)) {
    if (!is_temporary_name_of(target, entry->d_name, temporary_random_bytes)) continue;
    struct stat found;
    if (::fstatat(::dirfd(entries), entry->d_name, &found, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(found.st_mode) && found.st_uid == ::geteuid() && found.st_mtime < day_ago) {
      ::unlinkat(::dirfd(entries), entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

// Under a new name each time: O_EXCL makes only a file that is not there
// yet, and never follows a link left at the name. A replaced file's mode
// less the umask, never more than it, until keep_attributes gives it all.
void DocumentFile::create(const std::optional<struct stat>& earlier) {
  remove_stale_temporaries(temporary_at_);
  const mode_t mode = in_place_ ? 0600 : earlier ? earlier->st_mode & 0777 : 0666;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    char random[temporary_random_bytes];
    if (::getentropy(random, sizeof random) != 0) throw printer_failure("open", name_, errno);
    std::string temporary = temporary_name_beside(temporary_at_, {random, sizeof random});
    std::lock_guard<std::mutex> lock(mutex_);
    fd_ = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      temporary_ = std::move(temporary);
      break;
    }
    error = errno;
  }
  if (fd_ < 0) throw printer_failure("open", name_, error);
  if (earlier && !in_place_ && !keep_attributes(fd_, *earlier)) {
    throw printer_failure("open", name_, errno);
  }
}

// The whole document, from the temporary file, into the file itself, which
// keeps its owner, mode and links. Only a failure of this copy can leave
// the file broken; one while drawing leaves it whole.
void DocumentFile::copy_into_target() {
  const int into = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (into < 0) throw printer_failure("write to", name_, errno);
  std::vector<char> buffer(1 << 20);
  off_t at = 0;
  int error = 0;
  for (;;) {
    const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    if (!write_all(into, buffer.data(), std::size_t(got))) {
      error = errno;
      break;
    }
    at += got;
  }
  if (error == 0 && ::fsync(into) != 0) error = errno;
  if (::close(into) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) throw printer_failure("write to", name_, error);
  discard();
}

void DocumentFile::close() {
  if (fd_ < 0) return;
  if (!written_) {
    discard();
    return;
  }
  if (in_place_) return copy_into_target();
  if (::fsync(fd_) != 0) throw printer_failure("write to", name_, errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw printer_failure("close", name_, errno);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An interrupt removed it just now, and is ending the program.
    while (temporary_.empty()) ::pause();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      throw printer_failure("write to", name_, errno);
    }
    temporary_.clear();
  }
  sync_directory_of(target_);
}

// Also on the interrupt's thread: the run may still be writing, so the
// descriptor stays open for it until the program ends. A file that cannot
// be removed (its directory's write permission taken away) gives the words
// that name it, so that the user can remove it.
std::optional<std::string> DocumentFile::remove_temporary() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<std::string> failed;
  if (!temporary_.empty() && ::unlink(temporary_.c_str()) != 0 && errno != ENOENT) {
    failed = with_visible_controls("the unfinished document \"" + temporary_ +
                                   "\" cannot be removed (" + std::strerror(errno) +
                                   "): remove it yourself");
  }
  temporary_.clear();
  return failed;
}

void DocumentFile::discard() {
  if (std::optional<std::string> failed = remove_temporary()) {
    const std::string line = "vellumix: " + *failed + "\n";
    write_all(STDERR_FILENO, line.data(), line.size());
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace

std::unique_ptr<Printer> open_document_file(const std::string& name) {
  std::optional<Target> target = find_target(name);
  if (!target) return nullptr;
  return std::make_unique<DocumentFile>(name, std::move(*target));
}

std::vector<std::string> document_file_identities(const Printer& printer) {
  const auto* file = dynamic_cast<const DocumentFile*>(&printer);
  if (!file) return {};
  return {file->identity(), file->earlier_identity()};
}

}  // namespace vellumix
