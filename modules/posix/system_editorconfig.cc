#include "modules/system_editorconfig.h"

#include "modules/posix/entries.h"
#include "modules/posix/load_table.h"

namespace vellumix {

namespace {

class LazyEditorConfig : public EditorConfig {
 public:
  std::optional<int> tab_width(const std::string& path) override {
    if (!tried_) {
      tried_ = true;
      try {
        module_ = &load_module_table<DocumentsModule>(VELLUMIX_DOCUMENTS_MODULE,
                                                      documents_module_entry);
      } catch (const ModuleFailure&) {
        module_ = nullptr;
      }
    }
    if (!module_) return std::nullopt;
    return module_->editorconfig_tab_width(path);
  }

 private:
  bool tried_ = false;
  const DocumentsModule* module_ = nullptr;
};

}  // namespace

std::unique_ptr<EditorConfig> make_system_editorconfig() {
  return std::make_unique<LazyEditorConfig>();
}

}  // namespace vellumix
