#pragma once

#include <windows.h>

#include <string>

namespace vellumix {

// A file's volume and index as text: equal for two names of one file.
inline std::string identity_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return "";
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) +
         ":" + std::to_string(info.nFileIndexLow);
}

}  // namespace vellumix
