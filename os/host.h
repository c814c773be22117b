#pragma once

#include "os/console.h"
#include "os/input_files.h"
#include "os/keyboard.h"
#include "os/unicode_widths.h"
#include "ports/host.h"

namespace vellumix {

// The machine the program runs on, as the run sees it: standard output
// and error, the terminal's keyboard, the file system, the local clock,
// the configured paper and the system's Unicode widths.
class OsHost : public Host {
 public:
  Console& console() override { return console_; }
  Keyboard& keyboard() override { return keyboard_; }
  FileOpener& files() override { return files_; }
  std::unique_ptr<ByteSource> standard_input() override;
  LocalTime local_time() override;
  FileFacts file_facts(const std::string& path) override;
  DefaultPaper default_paper() override;
  const CellWidths& cell_widths() override { return widths_; }
  std::string_view switch_chars() const override;
  ProgramEnd run_program(const std::vector<std::string>& args, LineSink& out) override;
  // The input files, for the printers that refuse their own file.
  InputFiles& input_files() { return files_; }

 private:
  StdConsole console_;
  TerminalKeyboard keyboard_;
  InputFiles files_;
  UnicodeCellWidths widths_;
};

}  // namespace vellumix
