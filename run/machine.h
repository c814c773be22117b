#pragma once

#include "ports/drawing.h"
#include "ports/host.h"
#include "ports/printers.h"

namespace vellumix {

// Everything a run reaches the world through; tests give fakes of each.
struct Machine {
  Host& host;
  Printers& printers;
  Drawing& drawing;
};

}  // namespace vellumix
