#pragma once

#include "ports/drawing.h"
#include "ports/editorconfig.h"
#include "ports/host.h"
#include "ports/printers.h"

namespace vellumix {

// Everything outside the program a run reaches: the operating system's
// services (the host), the printers and the drawing. Tests give fakes of
// each.
struct World {
  Host& host;
  Printers& printers;
  Drawing& drawing;
  // The .editorconfig files drawn pages read; none: they are not read.
  EditorConfig* editorconfig = nullptr;
};

}  // namespace vellumix
