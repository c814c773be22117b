#pragma once

#include "ports/cell_widths.h"
#include "ports/editorconfig.h"
#include "ports/io.h"

namespace vellumix {

class PageSink;

// What print_file reaches the world through: the page sink its pages go
// to, the console, the keyboard for the pause, the input files and the
// cell widths of the characters, and the .editorconfig files.
struct ListingIo {
  PageSink& pages;
  Console& console;
  Keyboard& keyboard;
  FileOpener& files;
  const CellWidths& widths;
  // What the .editorconfig files above a file say, for authored tabs;
  // none: they are not read.
  EditorConfig* editorconfig = nullptr;
};

}  // namespace vellumix
