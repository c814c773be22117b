// The program: the run driver over this machine's console, files, clock,
// printers and drawing.
#include <new>

#include "os/arguments.h"
#include "os/clock.h"
#include "os/console.h"
#include "os/default_paper.h"
#include "os/input_files.h"
#include "os/keyboard.h"
#include "os/process_setup.h"
#include "os/unicode_widths.h"
#include "printers/local_printer.h"
#include "printers/system_destinations.h"
#include "render/documents.h"
#include "run/driver.h"

namespace vellumix {
namespace {
class OsSystem : public System {
 public:
  std::string printer_name() override { return vellumix::printer_name(); }
  std::unique_ptr<Printer> open_printer(const std::string& name) override {
    std::unique_ptr<Printer> printer = vellumix::open_printer(name);
    files_.refuse(file_identity_of(*printer));
    return printer;
  }
  std::unique_ptr<PrintDestination> find_destination(const std::string& name,
                                                     std::string& error) override {
    return vellumix::find_destination(name, error);
  }
  std::string_view printer_help() const override { return vellumix::printer_help(); }
  LocalTime local_time() override { return read_local_time(); }
  Console& console() override { return console_; }
  Keyboard& keyboard() override { return keyboard_; }
  FileOpener& files() override { return files_; }
  std::unique_ptr<ByteSource> standard_input() override { return standard_input_source(); }
  const CellWidths& cell_widths() override { return widths_; }
  DefaultPaper default_paper() override { return vellumix::default_paper(); }
  bool check_font(const std::string& family, std::string& error) override {
    return check_document_font(family, error);
  }
  std::unique_ptr<Surface> open_document(Format format, const std::string& family,
                                         ByteSink& out) override {
    return vellumix::open_document(format, family, out);
  }
  std::string_view switch_chars() const override { return option_switch_chars(); }

 private:
  StdConsole console_;
  TerminalKeyboard keyboard_;
  InputFiles files_;
  UnicodeCellWidths widths_;
};

}  // namespace
}  // namespace vellumix

int main(int argc, char** argv) {
  vellumix::prepare_process();
  vellumix::ArgumentList args = vellumix::program_arguments(argc, argv);
  vellumix::OsSystem system;
  try {
    return vellumix::run_driver(args, system);
  } catch (const std::bad_alloc&) {
    // The same status as running out while the arguments are expanded.
    system.console().err("Fatal Error:  Not enough memory to go on!\n\n");
    return 255;
  }
}
