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
        files_ = load_module_table<DocumentsModule>(VELLUMIX_DOCUMENTS_MODULE,
                                                    documents_module_entry)
                     .make_editorconfig();
      } catch (const ModuleFailure&) {
        files_ = nullptr;
      }
    }
    if (!files_) return std::nullopt;
    return files_->tab_width(path);
  }

 private:
  bool tried_ = false;
  std::unique_ptr<EditorConfig> files_;
};

}  // namespace

std::unique_ptr<EditorConfig> make_system_editorconfig() {
  return std::make_unique<LazyEditorConfig>();
}

}  // namespace vellumix
