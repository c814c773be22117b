#pragma once

// A Windows printer opened in the print spooler, shared by the destination
// and its jobs.

#include <windows.h>

#include <memory>
#include <string>

#include "ports/printers.h"

namespace vellumix {

struct Spooler {
  std::string name;      // as the user gave it: "printer:NAME", "printer:"
  std::wstring printer;  // the Windows name
  HANDLE handle = nullptr;

  Spooler() = default;
  Spooler(const Spooler&) = delete;
  Spooler& operator=(const Spooler&) = delete;
  ~Spooler();

  // "cannot WHAT printer "NAME": " and the system's message for the last
  // error.
  PrinterError failure(const char* what) const;
  // "job ID on printer "NAME"".
  std::string job(DWORD id) const;
  // Deletes the job from the queue, as far as the spooler lets it.
  void delete_job(DWORD id) const;
};

// Opens the printer "printer:NAME" names, or for "printer:" the default
// printer; throws PrinterError ("cannot open printer "NAME": reason) when
// there is none or it cannot be opened.
std::shared_ptr<Spooler> open_spooler(const std::string& name);

}  // namespace vellumix
