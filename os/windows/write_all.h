#pragma once

#include <cstddef>

#include <windows.h>

namespace vellumix {

// Writes all of data to handle, in pieces WriteFile can take (at most
// 4 GiB a call, and a device may take less). False when the handle is
// missing or the bytes cannot all be written. Allocates nothing, so it
// serves when the heap is exhausted too.
inline bool write_all(HANDLE handle, const char* data, std::size_t size) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  while (size > 0) {
    DWORD chunk = size > 0x40000000 ? 0x40000000 : DWORD(size);
    DWORD done = 0;
    if (!WriteFile(handle, data, chunk, &done, nullptr) || done == 0) return false;
    data += done;
    size -= done;
  }
  return true;
}

}  // namespace vellumix
