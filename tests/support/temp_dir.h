#pragma once

// A directory of the test's own under the system's temporary directory,
// removed with everything in it. Header-only, for POSIX and Windows alike.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace vellumix::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          std::filesystem::temp_directory_path() / ("vellumix-test-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) path_ = candidate.string();
    }
    if (path_.empty()) throw std::runtime_error("cannot make a temporary directory");
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of name in the directory, joined with the system's separator.
  std::string path(const std::string& name) const {
    return (std::filesystem::path(path_) / name).string();
  }
  // Writes bytes to the file name in the directory; returns its path.
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string at = path(name);
    std::ofstream(at, std::ios::binary) << bytes;
    return at;
  }
  // The bytes of the file name in the directory, "" when it cannot be read.
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

}  // namespace vellumix::testing
