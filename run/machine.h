#pragma once

#include "run/drawing.h"
#include "run/host.h"
#include "run/printer.h"

namespace vellumix {

// Everything a run reaches the world through; tests give fakes of each.
struct Machine {
  Host& host;
  Printers& printers;
  Drawing& drawing;
};

}  // namespace vellumix
