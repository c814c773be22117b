#include "modules/system_drawing.h"

#include <string>
#include <utility>

#include "modules/posix/entries.h"
#include "modules/posix/load_table.h"
#include "ports/errors.h"

namespace vellumix {

namespace {

// One module's Drawing, loaded when first asked for.
template <class Table>
class ModuleDrawing {
 public:
  ModuleDrawing(const char* file, const char* entry) : file_(file), entry_(entry) {}

  // The module's drawing, loaded now if need be; null with `failure` set
  // ("cannot load FILE: REASON") when it cannot be.
  Drawing* loaded(std::string& failure) {
    if (!drawing_) {
      try {
        drawing_ = load_module_table<Table>(file_, entry_).make_drawing();
      } catch (const ModuleFailure& module) {
        failure = std::string("cannot load ") + file_ + ": " + module.line();
        return nullptr;
      }
    }
    return drawing_.get();
  }

 private:
  const char* file_;
  const char* entry_;
  std::unique_ptr<Drawing> drawing_;
};

// Stands in for the modules' drawings until a run first needs one: PDF and
// PostScript documents come from the documents module, raster pages from
// the raster module, so that a document run loads neither libcups nor the
// raster code. The font is checked by the documents module, whose fonts
// the raster pages share.
class LazyDrawing : public Drawing {
 public:
  void check_font(const std::string& family, Format format) override {
    std::string failure;
    if (Drawing* drawing = documents_.loaded(failure)) return drawing->check_font(family, format);
    throw RunRefusal{status_cannot_draw, failure};
  }

  std::unique_ptr<Surface> open_document(Format format, const std::string& family,
                                         const RasterSettings& raster, ByteSink& out) override {
    std::string failure;
    const bool is_raster = format == Format::pwg || format == Format::urf;
    if (Drawing* drawing = is_raster ? raster_.loaded(failure) : documents_.loaded(failure)) {
      return drawing->open_document(format, family, raster, out);
    }
    throw PrinterError{failure};
  }

 private:
  ModuleDrawing<DocumentsModule> documents_{VELLUMIX_DOCUMENTS_MODULE, documents_module_entry};
  ModuleDrawing<RasterModule> raster_{VELLUMIX_RASTER_MODULE, raster_module_entry};
};

}  // namespace

std::unique_ptr<Drawing> make_system_drawing() { return std::make_unique<LazyDrawing>(); }

}  // namespace vellumix
