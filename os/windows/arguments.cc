#include "os/arguments.h"

#include <new>

#include <windows.h>

#include "args/command_line.h"
#include "os/windows/write_all.h"
#include "args/expand.h"

namespace vellumix {

namespace {

// Writes without allocating: the heap is exhausted when this runs. The
// message carries its own CR LF, so it goes out untranslated.
[[noreturn]] void end_for_lack_of_memory() {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  for (std::string_view piece : out_of_memory_message) {
    write_all(err, piece.data(), piece.size());
  }
  ExitProcess(out_of_memory_status);
}

}  // namespace

// Windows passes the command line as one raw text; argc and argv are the C
// runtime's own reading of it, which quotes and expands by other rules, so
// they are not used.
ArgumentList program_arguments(int, char**, DirectorySearch& search) {
  try {
    return arguments_from_command_line(GetCommandLineA(), search);
  } catch (const std::bad_alloc&) {
    end_for_lack_of_memory();
  }
}

}  // namespace vellumix
