#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "os/input_files.h"
#include "printers/destination_finder.h"
#include "ports/printers.h"

namespace vellumix {

// The printers of this system: files, devices and commands (see
// local_printer.h) and the printing system's own, which `destinations`
// finds (see destination_finder.h). The regular file a printer writes (for a
// document, its temporary file) is refused as an input file for the rest
// of the run: a listing of its own printer file would grow without end.
class SystemPrinters : public Printers {
 public:
  SystemPrinters(InputFiles& files, DestinationFinder& destinations)
      : files_(files), destinations_(destinations) {}
  std::string default_name() override;
  std::string_view help() const override;
  std::unique_ptr<Printer> open(const std::string& name, Format format) override;
  std::unique_ptr<PrintDestination> find_destination(const std::string& name) override;

 private:
  InputFiles& files_;
  DestinationFinder& destinations_;
};

}  // namespace vellumix
