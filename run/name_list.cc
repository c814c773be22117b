#include "run/name_list.h"

#include <cstring>

namespace vellumix {

NameList::NameList(ByteSource& source, std::size_t buffer_size)
    : source_(source), buffer_(new char[buffer_size]), capacity_(buffer_size) {}

bool NameList::next(std::string& name) {
  name.clear();
  bool started = false;
  for (;;) {
    if (begin_ == end_) {
      if (done_) return started;
      long got = source_.read(buffer_.get(), capacity_);
      if (got <= 0) {
        done_ = true;
        read_failed_ = got < 0;
        // A name cut short by a read error is not a name.
        return started && !read_failed_;
      }
      begin_ = 0;
      end_ = std::size_t(got);
    }
    started = true;
    const char* from = buffer_.get() + begin_;
    const void* nul = std::memchr(from, '\0', end_ - begin_);
    std::size_t length = nul ? std::size_t(static_cast<const char*>(nul) - from) : end_ - begin_;
    name.append(from, length);
    begin_ += length;
    if (nul) {
      ++begin_;
      return true;
    }
  }
}

}  // namespace vellumix
