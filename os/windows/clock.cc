#include <windows.h>

#include "os/clock.h"

namespace vellumix {

LocalTime read_local_time() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace vellumix
