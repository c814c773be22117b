#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/writer/pdf_file.h"

namespace vellumix {

// The objects a PDF's end holds, round its pages: the outline, the
// resources, the catalog and the document information.

// The outline: the files, one entry a title, pointing at the sheet it was
// given on, or for one given between sheets at the next sheet begun; and
// under each file the definitions in it, nested, each pointing at the top
// of its row. An entry with entries under it starts closed. The entries
// are small records (their titles in one buffer), written at the end.
class PdfOutline {
 public:
  // The title (cleaned) of the open sheet, the last of `sheets`; or,
  // with none open, of the next one begun.
  void add(std::string clean, bool sheet_open, std::size_t sheets);
  // A definition under the last file, `level` deeper than the file's
  // children, at `top` (points from the bottom) of sheet `sheet`; level
  // -1: an entry beside the files'.
  void add_symbol(std::string_view clean, int level, std::size_t sheet, double top);
  // The sheet of index `sheet` (from 0) begins: the titles given since
  // the last one point at it.
  void begin_sheet(std::size_t sheet);
  // The outline's objects, each entry's page among `pages` sheets'; 0
  // when there are none, else the outline's root.
  std::uint32_t write(PdfFile& file, std::size_t pages) const;

 private:
  struct Entry {
    std::size_t title_end;  // in titles_, from the end of the one before
    std::size_t sheet;
    float top;              // < 0: the sheet's own top
    std::uint16_t depth;    // 0 for a file
  };
  void push(std::string_view title, std::size_t sheet, double top, int depth);
  std::string_view title(std::size_t entry) const;

  std::vector<Entry> entries_;
  std::string titles_;
  std::vector<std::string> pending_;
};

// The resources of the pages (the fonts, `forms` row forms and `marks`
// fold mark forms) and the fonts alone for the forms.
void write_pdf_resources(PdfFile& file, const std::vector<std::uint32_t>& fonts, std::size_t forms,
                         std::size_t marks);
void write_pdf_catalog(PdfFile& file, std::uint32_t outlines);
// The document information, with the title when there is one; its object.
std::uint32_t write_pdf_info(PdfFile& file, const std::string& title);

}  // namespace vellumix
