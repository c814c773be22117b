#pragma once

#include <cerrno>
#include <cstddef>

#include <poll.h>
#include <unistd.h>

namespace vellumix {

// Writes all of data to fd: goes on after a signal or a partial write, and
// waits on a descriptor that is not ready. False when the bytes cannot all
// be written (a full disk, a pipe whose reader has gone: EPIPE, since
// SIGPIPE is ignored). Allocates nothing, so it serves when the heap is
// exhausted too.
inline bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done > 0) {
      data += done;
      size -= std::size_t(done);
    } else if (done < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else if (done == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace vellumix
