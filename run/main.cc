#include "platform/arguments.h"
#include "platform/process.h"
#include "platform/system.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  vellumix::prepare_process();
  vellumix::ArgumentList args = vellumix::program_arguments(argc, argv);
  std::unique_ptr<vellumix::System> system = vellumix::make_system();
  return vellumix::run_driver(args, *system);
}
