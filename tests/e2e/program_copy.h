#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace e2e {

// Copies `program` into `directory` as "vellumix", with the modules beside
// it (vellumix-*.so, which the program loads from beside its own file when
// a run draws a document or prints to the printing system), each readable
// and runnable by anyone. Returns the copy's path, or "" with `error` set.
inline std::string copy_program(const std::string& program, const std::string& directory,
                                std::error_code& error) {
  namespace fs = std::filesystem;
  const std::string copy = directory + "/vellumix";
  fs::copy_file(program, copy, error);
  if (error) return "";
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(program).parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("vellumix-", 0) != 0 || entry.path().extension() != ".so") continue;
    fs::copy_file(entry.path(), directory + "/" + name, error);
    if (error) return "";
    if (::chmod((directory + "/" + name).c_str(), 0755) != 0) {
      error = std::error_code(errno, std::generic_category());
      return "";
    }
  }
  if (::chmod(copy.c_str(), 0755) != 0) {
    error = std::error_code(errno, std::generic_category());
    return "";
  }
  return copy;
}

}  // namespace e2e
