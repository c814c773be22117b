// vellumix-raster.so: a printer's raster pages, PWG Raster and Apple
// raster, written through libcups's raster API; only runs of those formats
// load it.

#include "modules/posix/entries.h"
#include "render/raster/raster_drawing.h"

namespace {

std::unique_ptr<vellumix::Drawing> make_drawing() {
  return std::make_unique<vellumix::RasterDrawing>();
}

constexpr vellumix::RasterModule raster{VELLUMIX_VERSION, make_drawing};

}  // namespace

const vellumix::RasterModule* vellumix_raster_module_v1() { return &raster; }
