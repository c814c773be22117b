#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/cell_widths.h"
#include "listing/page_sink.h"
#include "pages/change_facts.h"
#include "pages/contents.h"
#include "pages/footer_facts.h"
#include "pages/footer_line.h"
#include "pages/grid.h"
#include "pages/page_look.h"
#include "pages/paper.h"
#include "pages/row_cells.h"
#include "pages/row_symbols.h"
#include "pages/row_syntax.h"
#include "ports/surface.h"

namespace vellumix {

// The listing drawn on a surface, each row as it arrives, on one grid for
// the whole document (fit_grid), so the type never changes from sheet to
// sheet. Every page starts a sheet; its header rows (RowFacts) come first.
//
// A row longer than the grid folds at its last column, with a fold mark in
// the right margin, and goes on under the grid's text column for as many
// rows as it needs. A page whose rows do not fit its sheet goes on to the
// next one, which repeats the page's header with "(continued)" in the
// page-number row's first columns, where the header has blanks (in the
// grid's type, read as part of that row), and then takes the page's next
// rows; rows that draw nothing at the end of a page take
// no sheet of their own. Every file's first sheet carries an outline entry
// with its name as given. The title row reads as UTF-8 (like the outline,
// it comes from a name or the command line); the others as the file's
// encoding says.
//
// With look.highlight, each text row's text (after its line number) is
// classed by the file's syntax (RowSyntax) and drawn in pieces, one a
// style (syntax_style); a blank goes with the piece before it. Header rows
// and line numbers stay plain.
//
// With two pages a sheet (look.pages_per_sheet) each page, and each of its
// continued sheets, takes the next frame of the two (fit_two_up), in its
// own grid with its own header; a file goes on in the next frame, also
// when that is the second half of the sheet its last one began, unless
// look.file_break says every file starts a sheet. The PDF outline points
// at the sheet of a file's first page.
//
// With look.footer each frame has a line under its grid, in smaller type:
// the file's name as given and when it was last changed on the left, and
// "page N of M" on the right, N counting the run's pages from 1 across its
// files (the header's page number starts again with each file), M from
// facts, "page N" alone when M is not known, and "(continued)" after it
// on a continued sheet.
//
// Only the row being drawn and the page's header are kept (so a page may
// be any number of sheets long); nothing is allocated per row once the
// buffers have grown. The header's rows must fold into less than half a
// sheet, as a listing's always do.
class DrawnPages : public PageSink {
 public:
  // facts is asked only with look.footer; without facts the footer has no
  // times and no M.
  // changes: with --changes, each file's changed lines get a bar in the
  // left margin beside their rows and removed lines a mark between the
  // rows where they were, drawn as paths (margin_mark); the footer names
  // the revision after the file's time.
  DrawnPages(Surface& surface, const CellWidths& widths, const Paper& paper, int page_width,
             bool numbered, const PageLook& look = {}, FooterFacts* facts = nullptr,
             ChangeFacts* changes = nullptr);

  // Counts the run's pages for the footer; every page is wanted.
  bool wants_next_page() override;
  void begin_file(std::string_view title, std::string_view name, Encoding encoding) override;
  void begin_page(std::uint64_t page) override;
  // Follows the syntax of a line that is not drawn.
  void skip_line(std::string_view piece, bool continues) override;
  // A line is one numbered line however long, folded onto as many rows
  // and sheets as it needs.
  bool whole_lines() const override { return true; }
  char* row_room(std::size_t size) override;
  void end_row(char* end, const RowFacts& facts) override;
  void end_page() override;
  void end_file() override;
  // A document has nothing to push out before a pause.
  void flush() override {}

  // Draws the contents sheets of the run's files (pages/contents.h) on
  // sheets of their own, each frame of a sheet taking the next sheet of
  // the layout, in the rows' type; the first with an outline entry,
  // "Contents". They have no footer and are not pages of the listing: the
  // footer's numbers and --pages do not count them. Call before the first
  // file or after the last.
  void draw_contents(const std::vector<ContentsEntry>& entries);

  // The type every row is drawn in, in points per em.
  double type_size() const { return frames_.first.type_size; }

  // Ends the document if any sheet was drawn; a run that drew nothing
  // leaves the surface untouched. Call once, after the last file.
  void finish();

 private:
  // A grid row of the page's header: its glyphs end at `end` in header_.
  struct HeaderLine {
    std::size_t end;
    int line;
    bool folds;
    bool marked;  // the page-number row, which takes the continued mark
  };

  // Begins the next frame: the next sheet, or the second half of the open
  // one.
  void begin_frame();
  // Ends the open frame, with its footer, and the sheet with its last
  // frame.
  void end_frame();
  void end_open_sheet();
  void draw_footer();
  void use_style(const Style& style);
  // Draws header glyphs laid out in another frame of the same shape in
  // this one; marked: with the continued mark over their first cells.
  void draw_moved(const Glyph* glyphs, std::size_t count, double from_left, double baseline,
                  bool marked);
  // Lays out one row's cells from line_ on, from column 0 or, when it
  // goes_on, where the text row before it ended; returns the column after
  // it.
  // cell_at(i) gives cell i of the row.
  template <class CellAt>
  long draw_row(const CellAt& cell_at, std::size_t count, bool goes_on);
  // Draws glyphs_ on line_ (with a fold mark when the row goes on) and
  // moves to the next line.
  void end_line(bool folds);
  // Draws what is laid out on line_ so far, which stays open for more.
  void draw_laid_out();
  // Moves to the next frame while line_ is past the open one's last row,
  // the glyphs laid out so far with it.
  void make_room();
  // Ends the open text row's last line.
  void close_row();
  // Notes where the text row being drawn begins, once.
  void place_row();
  // Notes the classes of the glyphs laid out last as pieces (runs_).
  void note_classes(std::size_t first_cell, std::size_t laid);
  // Draws glyphs_, in the styles of their classes when the row has them.
  void draw_glyphs(double baseline);
  // Ends the frame and begins the next one of the same page.
  void continue_sheet();

  Surface& surface_;
  const CellWidths& widths_;
  const PageLook look_;
  FooterFacts* const facts_;
  const TwoUp frames_;  // with one page a sheet, the first only
  Grid grid_;           // the open frame's
  const double advance_;  // of the font, in ems
  int frame_ = 0;         // of the open sheet, 0 or 1
  bool sheet_open_ = false;
  Encoding encoding_ = Encoding::bytes;
  std::string outline_;  // the name as given, in UTF-8, until the file's first sheet
  bool outline_pending_ = false;
  bool frame_open_ = false;  // of the open sheet
  bool drew_ = false;
  bool finished_ = false;
  std::vector<char> room_;
  std::vector<Cell> cells_;    // the row being drawn
  std::vector<Glyph> glyphs_;  // the grid row being laid out: its first glyph_count_
  std::size_t glyph_count_ = 0;
  // The text row being drawn, which a row that continues it goes on: its
  // column, where its line began and its last cell's column.
  bool row_open_ = false;
  long column_ = 0;
  long row_start_ = 0;
  long previous_column_ = 0;
  bool header_row_ = false;    // the row being drawn is one of the page's header
  bool number_row_ = false;    // and its page-number row, with room for the mark
  int line_ = 0;               // the next grid row of the open sheet
  // The page's header as it was drawn on its first sheet, to repeat; x
  // from the left of the grid it was drawn in.
  std::vector<Glyph> header_;
  double header_left_ = 0;
  std::vector<Glyph> moved_;  // glyphs drawn in another frame than laid out
  std::vector<HeaderLine> header_lines_;
  int header_end_ = 0;  // the grid row after the header
  // The footer: the file's part, and the page's.
  std::vector<Cell> footer_file_;   // the name's cells, then the time's
  std::size_t footer_name_cells_ = 0;
  FooterLine footer_;
  std::uint64_t run_page_ = 0;   // pages the run asked about so far
  bool asked_ = false;           // wants_next_page came before this page
  std::uint64_t page_number_ = 0;  // of the open page, in the run
  std::uint64_t run_pages_ = 0;  // 0: not known
  bool page_continued_ = false;  // the open frame goes on with its page
  Style style_;  // the surface's
  // Highlighting: the file's syntax, and the classes of the grid row
  // being laid out.
  RowSyntax syntax_;
  bool row_styled_ = false;
  // The grid row's pieces of a style each, as laid out: the first
  // run_count_, the class of the last glyph that began a class's run, and
  // the style of each class.
  std::vector<StyleRun> runs_;
  std::size_t run_count_ = 0;
  syntax::TokenClass run_class_ = syntax::TokenClass::plain;
  std::array<Style, 256> class_styles_;
  // The outline's definitions (look.symbols), and where the text row being
  // drawn starts: the sheet (counted from 0) and top of its first grid row.
  RowSymbols symbols_;
  std::size_t sheets_begun_ = 0;
  std::size_t files_begun_ = 0;  // each file's first sheet is destination files_begun_ - 1
  bool place_pending_ = false;  // the row's first grid row is yet to be drawn
  std::size_t row_sheet_ = 0;
  double row_top_ = 0;
  // --changes-only: the lines to draw of the file, and the page whose
  // frame waits for its first line to draw, its header rows held.
  bool only_row(char* end, const RowFacts& facts);
  void open_page();
  bool only_active_ = false;
  std::vector<LineRange> only_;
  std::size_t only_next_ = 0;
  bool page_waiting_ = false;
  bool replaying_ = false;
  std::vector<char> held_bytes_;
  std::vector<std::pair<std::size_t, RowFacts>> held_rows_;  // each row's end in held_bytes_
  std::uint64_t last_drawn_line_ = 0;
  bool gap_pending_ = false;  // a gap mark at the top of the row being drawn
  // The changes (changes_): the file's marks, walked forward, and the text
  // row's being drawn.
  void draw_removal_mark(double y);
  ChangeFacts* const changes_;
  std::optional<ChangeMarks> marks_;
  LineMarks row_marks_;
  bool mark_above_ = false;  // lines removed before the row's first grid row
};

}  // namespace vellumix
