// The program: the run driver over this machine's console, files, clock,
// drawing and printers. On POSIX the drawing and the printing system's
// printers load from modules when a run first needs them (modules/).
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "modules/system_destination_finder.h"
#include "modules/system_drawing.h"
#include "modules/system_editorconfig.h"
#include "os/arguments.h"
#include "os/host.h"
#include "os/process_setup.h"
#include "ports/errors.h"
#include "printers/system_printers.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  vellumix::prepare_process();
  vellumix::ArgumentList args = vellumix::program_arguments(argc, argv);
  vellumix::OsHost host;
  std::unique_ptr<vellumix::DestinationFinder> destinations =
      vellumix::make_system_destination_finder();
  vellumix::SystemPrinters printers(host.input_files(), *destinations);
  std::unique_ptr<vellumix::Drawing> drawing = vellumix::make_system_drawing();
  std::unique_ptr<vellumix::EditorConfig> editorconfig = vellumix::make_system_editorconfig();
  try {
    return vellumix::run_driver(args,
                                vellumix::World{host, printers, *drawing, editorconfig.get()});
  } catch (const vellumix::Failure& failure) {
    // A failure the driver does not report still unwinds everything (a
    // document's temporary file is removed) rather than ending the process
    // where it stands.
    host.console().err(vellumix::shown_line(failure) + "\n");
    return failure.status();
  } catch (const std::exception& failure) {
    // Out of memory wherever it was found (an allocation, a thread, a
    // mapping): the same line and status as running out while the
    // arguments are expanded.
    if (vellumix::is_out_of_memory(failure)) {
      host.console().err("Fatal Error:  Not enough memory to go on!\n\n");
      return 255;
    }
    host.console().err(vellumix::shown_line(failure) + "\n");
    return vellumix::status_printer_failed;
  }
}
