#pragma once

// What the program and its modules agree on. Each module exports one
// extern "C" function that returns its table: a plain struct of function
// pointers. The function's name carries the version of the table, so a
// module made for another table is not found at all; the table carries the
// program's version, so a module of another release is told apart. Both
// sides are built from this one tree by one compiler, so the functions
// take and return the program's own C++ types, and throw its exceptions.

#include <memory>
#include <optional>
#include <string>

#include "ports/drawing.h"
#include "ports/editorconfig.h"
#include "ports/printers.h"

namespace vellumix {

// vellumix-documents.so: drawn documents (render/documents.h), and what
// drawn pages read of a file's .editorconfig files.
struct DocumentsModule {
  const char* program_version;  // the VELLUMIX_VERSION it was built for
  // A SystemDrawing, to use as the program's Drawing.
  std::unique_ptr<Drawing> (*make_drawing)();
  // The .editorconfig files of a run's drawn pages (ports/editorconfig.h),
  // read with Debian's libeditorconfig, which only drawn runs load: one
  // for the run, which remembers what it found in each directory.
  std::unique_ptr<EditorConfig> (*make_editorconfig)();
};
inline constexpr char documents_module_entry[] = "vellumix_documents_module_v3";

// vellumix-raster.so: a printer's raster pages (PWG Raster, Apple raster)
// through libcups's raster API (render/raster/raster_drawing.h), which only
// runs of those formats load.
struct RasterModule {
  const char* program_version;
  // A RasterDrawing, for the documents of formats pwg and urf.
  std::unique_ptr<Drawing> (*make_drawing)();
};

inline constexpr char raster_module_entry[] = "vellumix_raster_module_v1";

// vellumix-cups.so: the printers of the printing system through libcups
// (printers/system_destinations.h).
struct CupsModule {
  const char* program_version;
  std::unique_ptr<PrintDestination> (*find_destination)(const std::string& name);
};
inline constexpr char cups_module_entry[] = "vellumix_cups_module_v1";

}  // namespace vellumix

// The entries, as each module defines them (visible from outside the
// module, as nothing else in it is).
#define VELLUMIX_MODULE_ENTRY extern "C" __attribute__((visibility("default")))
VELLUMIX_MODULE_ENTRY const vellumix::DocumentsModule* vellumix_documents_module_v3();
VELLUMIX_MODULE_ENTRY const vellumix::RasterModule* vellumix_raster_module_v1();
VELLUMIX_MODULE_ENTRY const vellumix::CupsModule* vellumix_cups_module_v1();
