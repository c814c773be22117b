#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/cell_widths.h"
#include "ports/io.h"

namespace vellumix {

// A reading of the local clock.
struct LocalTime {
  int year = 0;    // e.g. 2026
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;
};

// What the file system says of a file named as given.
struct FileFacts {
  bool regular = false;  // a plain file, read the same way twice
  std::optional<LocalTime> modified;  // when it was last changed, local time
  // Its size, and when its data or facts last changed (the system's own
  // count, for comparing only): a file whose either differs between two
  // looks has changed in between.
  std::uint64_t size = 0;
  std::int64_t changed = 0;
};

// The paper the user's system is set up for, and where that came from
// ("PAPERSIZE", "LC_PAPER", ...), for messages.
struct DefaultPaper {
  std::string name;
  std::string source;
};

// Each line a program writes, as it comes, without its line end.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void line(std::string_view line) = 0;
};

// How a program the host ran ended: whether it started at all, its exit
// status, and the first line it wrote to its standard error (or why it
// could not be started).
struct ProgramEnd {
  bool started = false;
  int status = 0;
  std::string message;
};

// The operating system's services a run uses: its console, keyboard,
// files, clock, default paper, character widths and other programs.
class Host {
 public:
  virtual ~Host() = default;
  virtual Console& console() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual FileOpener& files() = 0;
  // The program's standard input as a byte source; nullptr when there is
  // none.
  virtual std::unique_ptr<ByteSource> standard_input() = 0;
  virtual LocalTime local_time() = 0;
  // Nothing is known of a file on a host that cannot tell.
  virtual FileFacts file_facts(const std::string& /*path*/) { return {}; }
  virtual DefaultPaper default_paper() = 0;
  // How many cells each character takes on a page.
  virtual const CellWidths& cell_widths() = 0;
  // The characters that start an option on this system ("-" on POSIX).
  virtual std::string_view switch_chars() const = 0;
  // Runs the program args[0], found on PATH, with args (no shell between),
  // its standard input empty; each line of its standard output goes to
  // `out` as it comes. A host that cannot run programs starts none.
  virtual ProgramEnd run_program(const std::vector<std::string>& /*args*/, LineSink& /*out*/) {
    return ProgramEnd{false, 0, "programs cannot be run here"};
  }
};

}  // namespace vellumix
