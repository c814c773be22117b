#include "os/program.h"

namespace vellumix {

// Not yet on Windows: the changes of --changes are not shown there, which
// the run says once.
ProgramEnd run_system_program(const std::vector<std::string>&, LineSink&) {
  return ProgramEnd{false, 0, "programs cannot be run on this system yet"};
}

}  // namespace vellumix
