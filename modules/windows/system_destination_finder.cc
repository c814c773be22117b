#include "modules/system_destination_finder.h"

#include "printers/system_destinations.h"

namespace vellumix {

namespace {

// The spooler (a system library) is linked directly.
class SpoolerFinder : public DestinationFinder {
 public:
  std::unique_ptr<PrintDestination> find_destination(const std::string& name) override {
    return vellumix::find_destination(name);  // the spooler's, not this member
  }
};

}  // namespace

std::unique_ptr<DestinationFinder> make_system_destination_finder() {
  return std::make_unique<SpoolerFinder>();
}

}  // namespace vellumix
