#include "os/host.h"

#include "os/clock.h"
#include "os/default_paper.h"
#include "os/process_setup.h"
#include "os/program.h"

namespace vellumix {

std::unique_ptr<ByteSource> OsHost::standard_input() { return standard_input_source(); }
LocalTime OsHost::local_time() { return read_local_time(); }
FileFacts OsHost::file_facts(const std::string& path) { return read_file_facts(path); }
DefaultPaper OsHost::default_paper() { return vellumix::default_paper(); }
std::string_view OsHost::switch_chars() const { return option_switch_chars(); }
ProgramEnd OsHost::run_program(const std::vector<std::string>& args, LineSink& out) {
  return run_system_program(args, out);
}

}  // namespace vellumix
