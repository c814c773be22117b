// Modules on POSIX: dlopen of a file by its full path, so the loader's own
// search (LD_LIBRARY_PATH, the cache) never picks the file.

#include "os/module.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>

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
    // The first file found is the one: a broken module in the build tree
    // is reported, not passed over for an older one installed elsewhere.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw ModuleFailure{loader_error()};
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
