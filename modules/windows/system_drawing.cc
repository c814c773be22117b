#include "modules/system_drawing.h"

#include "render/documents.h"

namespace vellumix {

// The Windows build links its drawing (GDI, a system library) directly.
std::unique_ptr<Drawing> make_system_drawing() { return std::make_unique<SystemDrawing>(); }

}  // namespace vellumix
