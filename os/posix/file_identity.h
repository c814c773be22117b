#pragma once

#include <sys/stat.h>

#include <string>

namespace vellumix {

// A file's device and inode as text: equal for two names of one file.
inline std::string identity_of(const struct stat& info) {
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

}  // namespace vellumix
