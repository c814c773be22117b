#pragma once

#include "ports/cell_widths.h"
#include "ports/io.h"

namespace vellumix {

class PageSink;

// What print_file reaches the world through: the page sink its pages go
// to, the console, the keyboard for the pause, the input files and the
// cell widths of the characters.
struct ListingIo {
  PageSink& pages;
  Console& console;
  Keyboard& keyboard;
  FileOpener& files;
  const CellWidths& widths;
};

}  // namespace vellumix
