#include "modules/system_drawing.h"

#include <string>
#include <utility>

#include "modules/posix/entries.h"
#include "modules/posix/load_table.h"
#include "ports/errors.h"

namespace vellumix {

namespace {

// Stands in for the documents module's SystemDrawing until a run first
// needs it.
class LazyDrawing : public Drawing {
 public:
  void check_font(const std::string& family) override {
    std::string failure;
    if (Drawing* drawing = loaded(failure)) return drawing->check_font(family);
    throw RunRefusal{status_cannot_draw, failure};
  }

  std::unique_ptr<Surface> open_document(Format format, const std::string& family,
                                         const RasterSettings& raster, ByteSink& out) override {
    std::string failure;
    if (Drawing* drawing = loaded(failure)) {
      return drawing->open_document(format, family, raster, out);
    }
    throw PrinterError{failure};
  }

 private:
  // The module's drawing, loaded now if need be; null with `failure` set
  // ("cannot load FILE: REASON") when it cannot be.
  Drawing* loaded(std::string& failure) {
    if (!drawing_) {
      try {
        drawing_ = load_module_table<DocumentsModule>(VELLUMIX_DOCUMENTS_MODULE,
                                                      documents_module_entry)
                       .make_drawing();
      } catch (const ModuleFailure& module) {
        failure = "cannot load " VELLUMIX_DOCUMENTS_MODULE ": " + module.line();
        return nullptr;
      }
    }
    return drawing_.get();
  }

  std::unique_ptr<Drawing> drawing_;
};

}  // namespace

std::unique_ptr<Drawing> make_system_drawing() { return std::make_unique<LazyDrawing>(); }

}  // namespace vellumix
