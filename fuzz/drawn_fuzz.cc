// Arbitrary bytes listed as drawn pages: through the listing and the
// decoder into rows, folded on the document's grid and laid over sheets,
// one or two pages a sheet, onto a surface that records what it is asked
// to draw. Checked: every glyph stands in a cell of one frame's grid (a
// fold mark right of it) and no cell holds two; the text rows, read frame
// by frame, are every character of the listing once, in order; the
// document has one type. One page a sheet, also: a sheet that goes on with
// a page repeats its header with the continued mark; only the file's first
// sheet is outlined.
//
// Input: [flags] [width high] [width low] [repeat] text...
//   flags bit 0: numbering off     bits 1-2: encoding (UTF-8, CP437,
//   Latin-1, CP1252)   bit 3: the encoding guessed from the text
//   bits 4-6: the paper   bit 7: highlighted
//   width high bit 7: two pages a sheet
//   repeat: the text is listed repeat + 1 times over (up to 64 KiB), so
//   a short input makes long lines and full pages

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz/check.h"
#include "pages/drawn_pages.h"
#include "pages/folding.h"
#include "syntax/languages.h"
#include "tests/support/fake_surface.h"
#include "tests/support/fakes.h"

namespace vellumix::fuzz {
namespace {

using testing::DrawnLine;
using testing::DrawnSheet;

constexpr std::size_t text_limit = 64 * 1024;
constexpr double tiny = 1e-6;
constexpr int header_rows = 6;
const std::u32string continued = U"(continued)";

struct Page {
  std::vector<std::string> rows;
  std::vector<RowFacts> facts;  // of each row
  std::size_t first_sheet = 0;
  std::size_t header_lines = 0;  // lines the header drew on the first sheet
};

// Hands everything on to the drawn pages and keeps each page's rows and
// the sheets they began on.
class Recorder : public PageSink {
 public:
  Recorder(PageSink& pages, const testing::FakeSurface& surface)
      : pages_(pages), surface_(surface) {}

  std::vector<Page> pages;
  Encoding encoding = Encoding::bytes;
  std::size_t files = 0;

  void begin_file(std::string_view title, std::string_view name, Encoding e) override {
    encoding = e;
    ++files;
    pages_.begin_file(title, name, e);
  }
  void begin_page(std::uint64_t page) override {
    pages_.begin_page(page);
    pages.push_back(Page{});
    pages.back().first_sheet = surface_.sheets.size() - 1;
  }
  char* row_room(std::size_t size) override { return room_ = pages_.row_room(size); }
  void end_row(char* end, const RowFacts& facts) override {
    Page& page = pages.back();
    page.rows.emplace_back(room_, std::size_t(end - room_));
    page.facts.push_back(facts);
    pages_.end_row(end, facts);
    if (page.rows.size() == header_rows) {
      require(surface_.sheets.size() == page.first_sheet + 1, "the header fits its sheet");
      page.header_lines = surface_.sheets.back().lines.size();
    }
  }
  void end_page() override { pages_.end_page(); }
  void end_file() override { pages_.end_file(); }
  void flush() override { pages_.flush(); }

 private:
  PageSink& pages_;
  const testing::FakeSurface& surface_;
  char* room_ = nullptr;
};

struct Case {
  Settings settings;
  Paper paper;
  std::string text;
  PageLook look;
};

Case case_from(const std::uint8_t* data, std::size_t size) {
  static const char* const papers[] = {"a4", "letter", "legal", "a3",
                                       "a5", "b5",     "executive", "ledger"};
  static const Encoding encodings[] = {Encoding::utf8, Encoding::cp437, Encoding::latin1,
                                       Encoding::cp1252};
  const std::uint8_t flags = data[0];
  Case c{Settings{}, *paper_named(papers[(flags >> 4) & 7]), "", PageLook{}};
  c.settings.number_lines = (flags & 1) == 0;
  c.settings.encoding = encodings[(flags >> 1) & 3];
  c.settings.guess_encoding = (flags & 8) != 0;
  c.settings.page_width = 80 + int((((data[1] & 0x7F) << 8) | data[2]) % 421);
  if (data[1] & 0x80) c.look.pages_per_sheet = 2;
  // The text in a language: the rows are drawn in pieces, one a style.
  if (flags & 0x80) {
    const auto& names = syntax::language_names();
    c.look.highlight.mode = Highlight::Mode::language;
    c.look.highlight.language = syntax::language_named(names[data[2] % names.size()]);
  }
  const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
  for (int i = 0; i <= data[3] && c.text.size() + text.size() <= text_limit; ++i) c.text += text;
  return c;
}

std::u32string code_points(const DrawnLine& line) {
  std::u32string text;
  for (const Glyph& g : line.glyphs) text += g.code_point;
  return text;
}

// A character's cells, as decode_row gives them; 1 for one it never gave.
int cells_of(const testing::FakeWidths& widths, char32_t c) {
  const int w = widths.width(c);
  return w <= 0 ? 0 : w >= 2 ? 2 : 1;
}

void check_inside(const Grid& grid, const DrawnLine& line, const testing::FakeWidths& widths,
                  double advance) {
  require(line.baseline >= grid.baseline(0) - tiny, "no row above the first");
  require(line.baseline <= grid.baseline(grid.rows - 1) + tiny, "no row below the last");
  const double cell = line.type_size * advance;
  for (const Glyph& g : line.glyphs) {
    require(g.x >= grid.left - tiny, "a glyph left of the grid");
    require(g.x + cells_of(widths, g.code_point) * cell <= grid.x(grid.columns) + tiny,
            "a glyph right of the grid");
  }
}

void check_page(const Grid& grid, const Page& page, std::size_t end_sheet,
                const testing::FakeSurface& surface, Encoding encoding) {
  const testing::FakeWidths widths;
  const double advance = surface.font.advance;
  // What the page's rows are, decoded; and the fold marks they need.
  std::u32string expected;
  long folds = 0;
  std::vector<Cell> cells;
  // A line's cells, its pieces' rows joined, and what they take.
  std::vector<Cell> line;
  RowCells joined;
  auto fold_line = [&] {
    folds += folded_rows(line.data(), joined, grid.columns, grid.text_column) - 1;
    line.clear();
    joined = RowCells{};
  };
  for (std::size_t r = 0; r < page.rows.size(); ++r) {
    const std::string& row = page.rows[r];
    cells.resize(row.size());
    // Line 1's text starts after its number: a byte-order mark there
    // takes no cell.
    const RowFacts& facts = page.facts[r];
    const bool line_1 = facts.kind == RowKind::text && facts.line == 1 && !facts.continues;
    const RowCells found = decode_row(row, facts.kind == RowKind::title ? Encoding::utf8 : encoding,
                                      widths, cells.data(),
                                      line_1 ? facts.text_start : no_text_start);
    for (std::size_t i = 0; i < found.count; ++i) expected += cells[i].code_point;
    if (!facts.continues) fold_line();
    line.insert(line.end(), cells.begin(), cells.begin() + long(found.count));
    joined.count += found.count;
    joined.span += found.span;
    joined.has_wide = joined.has_wide || found.has_wide;
  }
  fold_line();

  const DrawnSheet& first = surface.sheets[page.first_sheet];
  require(page.rows.size() >= header_rows, "a page begins with its header");
  require(page.header_lines >= 3 && page.header_lines <= first.lines.size(),
          "the header drawn on the first sheet");
  std::u32string drawn;
  long marks = 0;
  for (std::size_t s = page.first_sheet; s < end_sheet; ++s) {
    const DrawnSheet& sheet = surface.sheets[s];
    require(sheet.ended, "every sheet ended");
    require(sheet.width == grid.sheet_width && sheet.height == grid.sheet_height,
            "every sheet the grid's size");
    require(sheet.outlines.size() == (s == 0 ? 1u : 0u), "only the first sheet outlined");
    std::size_t from = 0;
    std::size_t end = sheet.lines.size();
    if (s > page.first_sheet) {
      require(sheet.lines.size() > page.header_lines, "a continued sheet's mark");
      for (std::size_t l = 0; l < page.header_lines; ++l) {
        const DrawnLine& again = sheet.lines[l];
        const DrawnLine& header = first.lines[l];
        std::u32string shown = code_points(header);
        // The page-number row, the third, with the mark over its blanks.
        if (l == 2) shown.replace(0, continued.size(), continued);
        require(again.baseline == header.baseline && code_points(again) == shown &&
                    again.glyphs.front().x == header.glyphs.front().x,
                "a continued sheet repeats its page's header, marked");
      }
      from = page.header_lines;
      for (const testing::DrawnMark& m : sheet.fold_marks) {
        if (m.baseline <= first.lines[page.header_lines - 1].baseline) --marks;
      }
    }
    double above = -1, right = 0;
    for (std::size_t l = 0; l < end; ++l) {
      const DrawnLine& line = sheet.lines[l];
      require(line.type_size == grid.type_size, "one type for the document's rows");
      // A row in pieces has them on one baseline, left to right.
      require(line.baseline > above || (line.baseline == above && line.glyphs.front().x >= right),
              "rows in order down the sheet");
      above = line.baseline;
      right = line.glyphs.back().x;
      check_inside(grid, line, widths, advance);
      if (l >= from) drawn += code_points(line);
    }
    for (const testing::DrawnMark& m : sheet.fold_marks) {
      require(m.x == grid.mark_x(), "fold marks right of the last column");
      require(m.x + grid.cell_width <= sheet.width, "fold marks on the sheet");
      require(m.baseline >= grid.baseline(0) - tiny &&
                  m.baseline <= grid.baseline(grid.rows - 1) + tiny,
              "fold marks on the grid's rows");
    }
    marks += long(sheet.fold_marks.size());
  }
  if (drawn != expected) {
    std::size_t at = 0;
    while (at < drawn.size() && at < expected.size() && drawn[at] == expected[at]) ++at;
    std::fprintf(stderr, "drew %zu characters, the page has %zu; first difference at %zu\n",
                 drawn.size(), expected.size(), at);
  }
  require(drawn == expected, "every character of the page drawn once, in order");
  require(marks == folds, "a fold mark for every fold");
}

// The frames' cells: each glyph in one frame's grid, in a cell of it, no
// cell holding two; fold marks right of a frame's last column. Then the
// text rows (below each frame's six header rows), read frame by frame, row
// by row and left to right, are the listing's text rows, all of them.
void check_frames(const std::vector<const Grid*>& frames, const std::vector<Page>& pages,
                  const testing::FakeSurface& surface, Encoding encoding) {
  const testing::FakeWidths widths;
  std::u32string expected;
  std::vector<Cell> cells;
  for (const Page& page : pages) {
    for (std::size_t r = 0; r < page.rows.size(); ++r) {
      const RowFacts& facts = page.facts[r];
      if (facts.kind != RowKind::text) continue;
      const std::string& row = page.rows[r];
      cells.resize(row.size());
      const bool line_1 = facts.line == 1 && !facts.continues;
      const RowCells found = decode_row(row, encoding, widths, cells.data(),
                                        line_1 ? facts.text_start : no_text_start);
      for (std::size_t i = 0; i < found.count; ++i) expected += cells[i].code_point;
    }
  }
  std::u32string drawn;
  for (const DrawnSheet& sheet : surface.sheets) {
    std::vector<std::map<long, std::vector<Glyph>>> read(frames.size());
    std::set<std::tuple<std::size_t, long, long>> taken;
    for (const DrawnLine& line : sheet.lines) {
      for (const Glyph& glyph : line.glyphs) {
        std::size_t in = frames.size();
        for (std::size_t f = 0; f < frames.size(); ++f) {
          const Grid& g = *frames[f];
          if (glyph.x >= g.left - tiny &&
              glyph.x + glyph.cells * g.cell_width <= g.x(g.columns) + tiny &&
              line.baseline >= g.baseline(0) - tiny && line.baseline <= g.baseline(g.rows - 1) + tiny) {
            in = f;
          }
        }
        require(in < frames.size(), "every glyph inside a frame's grid");
        const Grid& g = *frames[in];
        const long row = std::lround((line.baseline - g.baseline(0)) / g.pitch);
        const long column = std::lround((glyph.x - g.left) / g.cell_width);
        require(std::abs(g.baseline(int(row)) - line.baseline) < tiny &&
                    std::abs(g.x(int(column)) - glyph.x) < tiny,
                "every glyph in a cell");
        for (long k = 0; k < glyph.cells; ++k) {
          require(taken.insert({in, row, column + k}).second, "no cell holds two glyphs");
        }
        read[in][row].push_back(glyph);
      }
    }
    for (const testing::DrawnMark& mark : sheet.fold_marks) {
      bool placed = false;
      for (const Grid* g : frames) {
        placed = placed || (mark.x == g->mark_x() && mark.baseline >= g->baseline(0) - tiny &&
                            mark.baseline <= g->baseline(g->rows - 1) + tiny);
      }
      require(placed, "fold marks right of a frame's last column");
    }
    for (std::map<long, std::vector<Glyph>>& rows : read) {
      for (auto& [row, glyphs] : rows) {
        if (row < header_rows) continue;
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const Glyph& l, const Glyph& r) { return l.x < r.x; });
        for (const Glyph& glyph : glyphs) drawn += glyph.code_point;
      }
    }
  }
  require(drawn == expected, "every character of the listing drawn once, in order");
}

}  // namespace
}  // namespace vellumix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumix;
  using namespace vellumix::fuzz;
  if (size < 4) return 0;
  const Case c = case_from(data, size);
  testing::FakeSurface surface;
  testing::FakeWidths widths;
  DrawnPages pages(surface, widths, c.paper, c.settings.page_width, c.settings.number_lines,
                   c.look);
  Recorder recorder(pages, surface);
  testing::FakeFiles files;
  files.files["FUZZ.TXT"] = {c.text, 4096, -1};
  testing::RecordingConsole console;
  testing::FakeKeyboard keyboard;
  ListingIo io{recorder, console, keyboard, files, widths};
  require(print_file("FUZZ.TXT", "FUZZ.TXT", c.settings, Stamps{"12/22/26", "09:05:07"}, io),
          "the file prints");
  pages.finish();

  require(surface.finishes == (recorder.pages.empty() ? 0 : 1), "the document ends once");
  require(recorder.pages.empty() == surface.sheets.empty(), "a sheet for every page");
  if (c.look.pages_per_sheet == 2) {
    const TwoUp two =
        fit_two_up(c.paper, c.settings.page_width, c.settings.number_lines, surface.font);
    check_frames({&two.first, &two.second}, recorder.pages, surface, recorder.encoding);
    return 0;
  }
  const Grid grid =
      fit_grid(c.paper, c.settings.page_width, c.settings.number_lines, surface.font);
  check_frames({&grid}, recorder.pages, surface, recorder.encoding);
  for (std::size_t p = 0; p < recorder.pages.size(); ++p) {
    const std::size_t end =
        p + 1 < recorder.pages.size() ? recorder.pages[p + 1].first_sheet : surface.sheets.size();
    require(end > recorder.pages[p].first_sheet, "each page on sheets of its own");
    check_page(grid, recorder.pages[p], end, surface, recorder.encoding);
  }
  return 0;
}
