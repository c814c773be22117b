#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "ports/io.h"

namespace vellumix {

// The bytes of a document on their way to its printer stream: appended to
// text(), sent in pieces of 64 KiB. An error from the stream is kept:
// every later send throws it again, so a document that could not be
// delivered stops where it stands.
class DocumentOutput {
 public:
  static constexpr std::size_t piece = 64 * 1024;

  explicit DocumentOutput(ByteSink& out) : out_(out) { text_.reserve(2 * piece); }

  std::string& text() { return text_; }
  // Where the next byte appended goes, counted from the document's start.
  std::uint64_t offset() const { return sent_ + text_.size(); }

  void send_if_full() {
    if (text_.size() >= piece) send();
  }
  void send() {
    check();
    if (text_.empty()) return;
    try {
      out_.write(text_.data(), text_.size());
    } catch (...) {
      error_ = std::current_exception();
      throw;
    }
    sent_ += text_.size();
    text_.clear();
  }
  // Sends what text() holds, then these bytes as they are (no copy).
  void send_bytes(const char* data, std::size_t size) {
    send();
    if (size == 0) return;
    try {
      out_.write(data, size);
    } catch (...) {
      error_ = std::current_exception();
      throw;
    }
    sent_ += size;
  }
  void flush() {
    send();
    try {
      out_.flush();
    } catch (...) {
      error_ = std::current_exception();
      throw;
    }
  }
  void check() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  ByteSink& out_;
  std::string text_;
  std::uint64_t sent_ = 0;
  std::exception_ptr error_;
};

}  // namespace vellumix
