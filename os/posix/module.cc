// Modules on POSIX: dlopen of a file by its full path, so the loader's own
// search (LD_LIBRARY_PATH, the cache) never picks the file.

#include "os/module.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumix {

namespace {

// The directory that holds `path` ("/usr/bin/vellumix": "/usr/bin"; "/" for
// a file at the root).
std::string parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// The directories to look in, in order, without repeats.
std::vector<std::string> module_directories() {
  std::vector<std::string> directories;
  char program[PATH_MAX];
  // Without /proc the program's own file cannot be told; the compiled-in
  // directory is left.
  if (::realpath("/proc/self/exe", program) != nullptr) {
    const std::string beside = parent_of(program);
    directories.push_back(beside);
    directories.push_back(joined(joined(parent_of(beside), VELLUMIX_MODULE_LIBDIR), "vellumix"));
  }
  const std::string installed = VELLUMIX_MODULE_INSTALL_DIR;
  if (std::find(directories.begin(), directories.end(), installed) == directories.end()) {
    directories.push_back(installed);
  }
  return directories;
}

bool is_file(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool read_at(int fd, void* into, std::size_t size, off_t offset) {
  return ::pread(fd, into, size, offset) == static_cast<ssize_t>(size);
}

bool within(std::uint64_t offset, std::uint64_t size, std::uint64_t file_size) {
  return offset <= file_size && size <= file_size - offset;
}

// Whether every piece the loader maps lies inside the file. The loader
// maps a shared object's segments without reading them, and a segment
// past the file's end faults (SIGBUS) when it is first touched, inside
// dlopen: a module cut short must be told apart before it is loaded.
// A file that is no ELF object of this machine's class is left to the
// loader, which refuses it with its own words.
bool cut_short(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  ElfW(Ehdr) header;
  bool short_file = false;
  if (::fstat(fd, &status) == 0 && read_at(fd, &header, sizeof header, 0) &&
      std::equal(header.e_ident, header.e_ident + SELFMAG, ELFMAG) &&
      header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)) {
    const std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
    short_file = !within(header.e_phoff, std::uint64_t(header.e_phnum) * header.e_phentsize, size) ||
                 !within(header.e_shoff, std::uint64_t(header.e_shnum) * header.e_shentsize, size);
    // The program headers in one read.
    std::vector<unsigned char> table(std::size_t(header.e_phnum) * header.e_phentsize);
    if (!short_file && header.e_phnum > 0 &&
        (header.e_phentsize < sizeof(ElfW(Phdr)) || !read_at(fd, table.data(), table.size(), off_t(header.e_phoff)))) {
      short_file = true;
    }
    for (unsigned i = 0; !short_file && i < header.e_phnum; ++i) {
      ElfW(Phdr) segment;
      std::memcpy(&segment, table.data() + std::size_t(i) * header.e_phentsize, sizeof segment);
      if (segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC) {
        short_file = !within(segment.p_offset, segment.p_filesz, size);
      }
    }
  }
  ::close(fd);
  return short_file;
}

std::string loader_error() {
  const char* error = ::dlerror();
  return error ? error : "unknown error";
}

}  // namespace

void* load_module_entry(const std::string& file_name, const char* entry) {
  const std::vector<std::string> directories = module_directories();
  for (const std::string& directory : directories) {
    const std::string path = joined(directory, file_name);
    if (!is_file(path)) continue;
    // A module loaded before (the documents module gives both the drawing
    // and the .editorconfig reading) is checked and loaded once.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    // The first file found is the one: a broken module in the build tree
    // is reported, not passed over for an older one installed elsewhere.
    if (module == nullptr && cut_short(path)) throw ModuleFailure{path + ": file too short"};
    if (module == nullptr) module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const std::string error = loader_error();
      // The loader could not map a library, or allocate, for want of
      // memory: the run is out of memory, not the module broken.
      if (error.find("failed to map segment") != std::string::npos ||
          error.find("annot allocate memory") != std::string::npos) {
        throw std::bad_alloc();
      }
      throw ModuleFailure{error};
    }
    ::dlerror();
    void* address = ::dlsym(module, entry);
    if (address == nullptr) throw ModuleFailure{path + ": no " + entry + " in it"};
    return address;
  }
  std::string where;
  for (std::size_t i = 0; i < directories.size(); ++i) {
    where += i == 0 ? "" : i + 1 == directories.size() ? " or " : ", ";
    where += directories[i];
  }
  throw ModuleFailure{"not found in " + where};
}

}  // namespace vellumix
