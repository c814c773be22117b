#include "os/arguments.h"

#include <unistd.h>

#include <new>

#include "os/posix/write_all.h"
#include "args/expand.h"

namespace vellumix {

namespace {

// Writes without allocating: the heap is exhausted when this runs.
[[noreturn]] void end_for_lack_of_memory() {
  for (std::string_view piece : out_of_memory_message) {
    write_all(STDERR_FILENO, piece.data(), piece.size());
  }
  _exit(out_of_memory_status);
}

}  // namespace

ArgumentList program_arguments(int argc, char** argv, DirectorySearch& search) {
  try {
    return expand_shell_words(argc, argv, search);
  } catch (const std::bad_alloc&) {
    end_for_lack_of_memory();
  }
}

}  // namespace vellumix
