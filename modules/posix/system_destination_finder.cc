#include "modules/system_destination_finder.h"

#include <string>

#include "ports/io.h"
#include "modules/posix/entries.h"
#include "modules/posix/load_table.h"

namespace vellumix {

namespace {

// Stands in for the CUPS module's find_destination until a run first
// prints to the printing system.
class LazyCupsFinder : public DestinationFinder {
 public:
  std::unique_ptr<PrintDestination> find_destination(const std::string& name) override {
    if (!module_) {
      try {
        module_ = &load_module_table<CupsModule>(VELLUMIX_CUPS_MODULE, cups_module_entry);
      } catch (const ModuleFailure& failure) {
        throw PrinterError{"cannot open printer \"" + name +
                           "\": cannot load " VELLUMIX_CUPS_MODULE ": " + failure.line()};
      }
    }
    return module_->find_destination(name);
  }

 private:
  const CupsModule* module_ = nullptr;
};

}  // namespace

std::unique_ptr<DestinationFinder> make_system_destination_finder() {
  return std::make_unique<LazyCupsFinder>();
}

}  // namespace vellumix
