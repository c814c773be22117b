#include "printers/winspool/job_settings.h"

#include <winspool.h>

#include <cmath>

#include "pages/paper.h"

namespace vellumix {

namespace {

// The job options that have a DEVMODE field.
struct OptionRule {
  const char* name;
  const char* values;  // for messages
};
constexpr OptionRule option_rules[] = {
    {"copies", "1-9999"},
    {"sides", "one-sided, two-sided-long-edge, two-sided-short-edge"},
};

short duplex_of(const std::string& sides) {
  if (sides == "one-sided") return DMDUP_SIMPLEX;
  if (sides == "two-sided-long-edge") return DMDUP_VERTICAL;
  if (sides == "two-sided-short-edge") return DMDUP_HORIZONTAL;
  return 0;
}

int copies_of(const std::string& text) {
  if (text.empty() || text.size() > 4) return 0;
  int copies = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    copies = copies * 10 + (c - '0');
  }
  return copies;
}

// A length in points as DEVMODE gives paper sizes: in tenths of a
// millimetre.
short tenths_of_mm(double points) { return short(std::lround(points * 254 / 72)); }

}  // namespace

std::string check_setting(const std::string& name, const std::string& value) {
  std::string names;
  for (const OptionRule& rule : option_rules) {
    names += std::string(names.empty() ? "" : ", ") + rule.name;
    if (name != rule.name) continue;
    bool good = name == "copies" ? copies_of(value) > 0 : duplex_of(value) != 0;
    if (good) return "";
    return "does not support " + name + "=" + value + " (supported: " + rule.values + ")";
  }
  return "does not support the option \"" + name + "\" (a Windows printer takes " + names + ")";
}

std::vector<unsigned char> printer_settings(const Spooler& spooler, DEVMODEW* changes) {
  HANDLE handle = spooler.handle;
  LPWSTR name = const_cast<LPWSTR>(spooler.printer.c_str());
  LONG size = DocumentPropertiesW(nullptr, handle, name, nullptr, nullptr, 0);
  if (size < LONG(sizeof(DEVMODEW))) return {};
  std::vector<unsigned char> out(static_cast<std::size_t>(size));
  DWORD mode = DM_OUT_BUFFER | (changes ? DM_IN_BUFFER : 0);
  if (DocumentPropertiesW(nullptr, handle, name, reinterpret_cast<DEVMODEW*>(out.data()), changes,
                          mode) != IDOK) {
    return changes ? std::vector<unsigned char>(reinterpret_cast<unsigned char*>(changes),
                                                reinterpret_cast<unsigned char*>(changes) +
                                                    changes->dmSize + changes->dmDriverExtra)
                   : std::vector<unsigned char>{};
  }
  return out;
}

const DEVMODEW* settings_mode(const std::vector<unsigned char>& settings) {
  return settings.size() >= sizeof(DEVMODEW) ? reinterpret_cast<const DEVMODEW*>(settings.data())
                                             : nullptr;
}

std::string paper_of_settings(const DEVMODEW* mode) {
  if (!mode || !(mode->dmFields & DM_PAPERSIZE)) return "";
  std::optional<Paper> paper = paper_of_windows_code(mode->dmPaperSize);
  return paper ? std::string(paper->name) : "";
}

// A paper Windows has no number for goes by its size.
void apply_request(const JobRequest& request, DEVMODEW& mode) {
  if (std::optional<Paper> paper = paper_named(request.paper)) {
    mode.dmPaperSize = short(paper->windows_code);
    mode.dmFields |= DM_PAPERSIZE;
    if (paper->windows_code == 0) {
      mode.dmPaperWidth = tenths_of_mm(paper->width);
      mode.dmPaperLength = tenths_of_mm(paper->height);
      mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
  }
  for (const auto& [name, value] : request.options) {
    if (name == "copies") {
      mode.dmCopies = short(copies_of(value));
      mode.dmFields |= DM_COPIES;
    } else if (name == "sides") {
      mode.dmDuplex = duplex_of(value);
      mode.dmFields |= DM_DUPLEX;
    }
  }
}

}  // namespace vellumix
