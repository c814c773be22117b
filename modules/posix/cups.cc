// vellumix-cups.so: the printers of the printing system through libcups.

#include "modules/posix/entries.h"
#include "printers/system_destinations.h"

namespace {

constexpr vellumix::CupsModule cups{VELLUMIX_VERSION, vellumix::find_destination};

}  // namespace

const vellumix::CupsModule* vellumix_cups_module_v1() { return &cups; }
