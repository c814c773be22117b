#include <windows.h>

#include "os/process_setup.h"

namespace vellumix {

// A drive without a disk (B:*.C, A:FILE.C) must fail like a missing file,
// not stop the run with a dialog box asking for one.
void prepare_process() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

// Both "-n" and "/n" are options here; paths use "\\".
std::string_view option_switch_chars() { return "-/"; }

}  // namespace vellumix
