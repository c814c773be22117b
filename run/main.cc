#include <new>

#include "platform/arguments.h"
#include "platform/process.h"
#include "platform/system.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  vellumix::prepare_process();
  vellumix::ArgumentList args = vellumix::program_arguments(argc, argv);
  std::unique_ptr<vellumix::System> system = vellumix::make_system();
  try {
    return vellumix::run_driver(args, *system);
  } catch (const std::bad_alloc&) {
    // The same status as running out while the arguments are expanded.
    system->console().err("Fatal Error:  Not enough memory to go on!\n\n");
    return 255;
  }
}
