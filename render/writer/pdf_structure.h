#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/writer/pdf_file.h"
#include "render/writer/spill_table.h"

namespace vellumix {

// The objects a PDF's end holds, round its pages: the outline, the
// resources, the catalog and the document information.

// The outline: the files, one entry a title, pointing at the sheet it was
// given on, or for one given between sheets at the next sheet begun; and
// under each file the definitions in it, nested, each pointing at the top
// of its row. An entry with entries under it starts closed. Each entry is
// a record of fixed size made as it is given and completed when the entry
// after its last descendant comes (its next sibling, its last child, its
// count), its title in a text of their own: both wait in temporary files
// but for their newest pieces, so tens of thousands of definitions take
// no more memory than a few, and are written at the end in order.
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
  // when there are none, else the outline's root. Once.
  std::uint32_t write(PdfFile& file, std::size_t pages);

 private:
  static constexpr std::uint32_t none = 0xFFFFFFFF;  // no entry; as a parent, the root
  struct Record {
    std::uint64_t sheet;
    float top;  // < 0: the sheet's own top
    std::uint32_t title_size;
    std::uint32_t parent, prev;
    // Known when the entry is closed.
    std::uint32_t next, last, count;
  };
  // An entry the next may go under: those on the path from the root to
  // the last entry, with its last child and count of children so far.
  struct Open {
    std::uint32_t entry;
    std::uint32_t last = none;
    std::uint32_t count = 0;
  };
  void push(std::string_view title, std::size_t sheet, double top, std::size_t depth);
  void close(const Open& open, std::uint32_t next);

  SpillTable records_{sizeof(Record), 512};
  SpillText titles_;
  std::vector<Open> open_;
  Open root_{none};
  std::size_t last_depth_ = 0;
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
