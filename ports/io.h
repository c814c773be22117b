#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "ports/errors.h"

namespace vellumix {

// The doors through which a run reaches bytes, files, the console and the
// keyboard. Every room talks to these alone, so tests replace each with a
// fake.

// Where bytes go (a listing, a document, a job). write() delivers all bytes
// or throws PrinterError; flush() pushes anything held back out to the device.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(const char* data, std::size_t size) = 0;
  virtual void flush() = 0;
};

// A file's raw bytes. read() returns the count read (> 0), 0 at the end,
// or -1 on a read error.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual long read(char* buffer, std::size_t capacity) = 0;
  // The source's last bytes, at most size of them, read without moving the
  // reading on (a regular file); empty when the source cannot tell (a pipe,
  // a device), as by default.
  virtual std::string tail(std::size_t /*size*/) { return {}; }
  // Why the last read failed, in the system's words ("Input/output
  // error"); empty when the source cannot tell, as by default.
  virtual std::string read_error() const { return {}; }
};

// An input file opened for reading, or, with no source, the reason it
// could not be in the system's words ("No such file or directory",
// "Permission denied", "Is a directory").
struct OpenedFile {
  std::unique_ptr<ByteSource> source;
  std::string reason;
};

// Opens input files by name; no source when the name cannot be opened for
// reading (missing, no permission, a directory).
class FileOpener {
 public:
  virtual ~FileOpener() = default;
  virtual OpenedFile open(const std::string& path) = 0;
};

// Short messages for the user. Write errors are ignored by implementations.
class Console {
 public:
  virtual ~Console() = default;
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
};

// Waits for one key press on the user's keyboard (never standard input);
// returns at once when there is no keyboard to read. prompt is what the
// caller showed before the wait; a wait that resumes after the program was
// stopped and continued (job control) shows it again.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual void wait_for_key(std::string_view prompt) = 0;
};

}  // namespace vellumix
