#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ports/surface.h"

namespace vellumix {

// Drawn pages on a Windows printer, through its driver: a printer device
// context made at the first sheet (so a run that draws nothing starts no
// job), StartDoc with the job's name, one StartPage/EndPage a sheet, and
// each row's characters put at their cells with ExtTextOutW in the
// monospaced family. A character the family lacks comes from an installed
// font that has it, else U+FFFD (and is named by missing_glyphs()). A
// right-to-left letter is drawn on its own, so nothing is reordered.
struct GdiJob {
  std::wstring printer;                // the Windows printer's name
  std::string shown_name;              // as the user gave it, for messages
  std::wstring document;               // the job's name in the queue
  std::string family;                  // the monospaced font family
  std::vector<unsigned char> devmode;  // the printer's settings for the job
  std::function<void(int)> started;    // told the spooler's job id
};

// The surface; every failed call throws PrinterError ("cannot write to
// printer "NAME": the system's message").
std::unique_ptr<Surface> open_gdi_pages(GdiJob job);

// The first installed of the monospaced families a Windows printer is
// best drawn in, "" when there is none.
std::string default_gdi_font();

// Returns when `family` is an installed monospaced font; else throws
// RunRefusal (status 2) whose line names the ones that are installed.
void check_gdi_font(const std::string& family);

}  // namespace vellumix
