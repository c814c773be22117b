#include "printers/winspool/spooler.h"

#include <winspool.h>

#include <cstring>

#include "os/windows/text.h"
#include "printers/job_progress.h"

namespace vellumix {

namespace {

PrinterError cannot_open(const std::string& name, const std::string& reason) {
  return PrinterError{"cannot open printer \"" + name + "\": " + reason};
}

std::wstring windows_name(const std::string& name) {
  std::string rest = name.substr(std::strlen("printer:"));
  if (!rest.empty()) return wide(rest);
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) throw cannot_open(name, "no default printer is set");
  std::wstring found(size, L'\0');
  if (!GetDefaultPrinterW(&found[0], &size)) {
    throw cannot_open(name, system_message(GetLastError()));
  }
  found.resize(wcslen(found.c_str()));
  return found;
}

}  // namespace

Spooler::~Spooler() {
  if (handle) ClosePrinter(handle);
}

PrinterError Spooler::failure(const char* what) const {
  return PrinterError{std::string("cannot ") + what + " printer \"" + name +
                      "\": " + system_message(GetLastError())};
}

std::string Spooler::job(DWORD id) const { return job_name(id, name); }

void Spooler::delete_job(DWORD id) const { SetJobW(handle, id, 0, nullptr, JOB_CONTROL_DELETE); }

std::shared_ptr<Spooler> open_spooler(const std::string& name) {
  auto spooler = std::make_shared<Spooler>();
  spooler->name = name;
  spooler->printer = windows_name(name);
  if (!OpenPrinterW(&spooler->printer[0], &spooler->handle, nullptr)) {
    spooler->handle = nullptr;
    throw spooler->failure("open");
  }
  return spooler;
}

}  // namespace vellumix
