#include <windows.h>

#include "os/clock.h"

namespace vellumix {

namespace {

LocalTime local_time_of(const SYSTEMTIME& time) {
  return LocalTime{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

}  // namespace

LocalTime read_local_time() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return local_time_of(now);
}

// Names are the ANSI code page's, as the input files open them.
FileFacts read_file_facts(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
  FileFacts facts;
  facts.regular = (data.dwFileAttributes &
                   (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  facts.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  facts.changed = (std::int64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                  data.ftLastWriteTime.dwLowDateTime;
  SYSTEMTIME universal, local;
  if (FileTimeToSystemTime(&data.ftLastWriteTime, &universal) &&
      SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    facts.modified = local_time_of(local);
  }
  return facts;
}

}  // namespace vellumix
