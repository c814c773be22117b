#include "modules/system_editorconfig.h"

namespace vellumix {

std::unique_ptr<EditorConfig> make_system_editorconfig() { return nullptr; }

}  // namespace vellumix
