#include "pages/drawn_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "listing/control_pictures.h"
#include "listing/settings.h"
#include "pages/folding.h"
#include "pages/footer_line.h"
#include "pages/syntax_styles.h"

namespace vellumix {

namespace {

constexpr std::u32string_view continued_mark = U"(continued)";

// Text as it is drawn, in UTF-8.
std::string utf8_text(std::string_view text, Encoding encoding) {
  std::string drawn;
  while (!text.empty()) {
    Decoded one = decode_one(text, encoding);
    append_utf8(drawn_character(one.code_point), drawn);
    text.remove_prefix(one.length);
  }
  return drawn;
}

}  // namespace

DrawnPages::DrawnPages(Surface& surface, const CellWidths& widths, const Paper& paper,
                       int page_width, bool numbered, const PageLook& look, FooterFacts* facts,
                       ChangeFacts* changes)
    : surface_(surface),
      widths_(widths),
      look_(look),
      facts_(look.footer ? facts : nullptr),
      frames_(look.pages_per_sheet == 2
                  ? fit_two_up(paper, page_width, numbered, surface.metrics(), look.footer)
                  : TwoUp{fit_grid(paper, page_width, numbered, surface.metrics(), look.footer),
                          {}}),
      grid_(frames_.first),
      advance_(grid_.cell_width / grid_.type_size),
      syntax_(look.highlight),
      symbols_(look.symbols, look.highlight),
      changes_(changes) {
  if (facts_) run_pages_ = facts_->run_pages();
  for (std::size_t k = 0; k < class_styles_.size(); ++k) {
    class_styles_[k] = syntax_style(syntax::TokenClass(k), look.colour);
  }
}

bool DrawnPages::wants_next_page() {
  ++run_page_;
  asked_ = true;
  return true;
}

// The outline (and the document's title) names the file as given, so that
// files whose 8.3 titles are the same are told apart; a name's bytes are
// the file system's, read as UTF-8.
void DrawnPages::begin_file(std::string_view, std::string_view name, Encoding encoding) {
  encoding_ = encoding;
  outline_ = utf8_text(name, Encoding::utf8);
  outline_pending_ = true;
  syntax_.begin_file(name);
  symbols_.begin_file(name);
  ++files_begun_;
  marks_.reset();
  only_active_ = false;
  if (changes_) {
    if (const std::vector<Hunk>* hunks = changes_->changes(name)) {
      marks_.emplace(*hunks);
      if (look_.changes_only >= 0) {
        only_active_ = true;
        only_ = lines_to_print(*hunks, std::uint64_t(look_.changes_only));
        only_next_ = 0;
        last_drawn_line_ = 0;
      }
    }
  }
  if (look_.footer) {
    // The name as the outline has it, then when the file was changed.
    const std::string modified = facts_ ? facts_->modified(name) : std::string();
    std::string time = modified.empty() ? std::string() : "  " + modified;
    if (marks_) time += "  " + changes_->label();
    footer_file_.resize(outline_.size() + time.size());
    footer_name_cells_ = decode_row(outline_, Encoding::utf8, widths_, footer_file_.data()).count;
    const std::size_t time_cells =
        decode_row(time, Encoding::utf8, widths_, footer_file_.data() + footer_name_cells_).count;
    footer_file_.resize(footer_name_cells_ + time_cells);
  }
}

void DrawnPages::begin_page(std::uint64_t) {
  if (frame_open_) end_page();
  if (!asked_) ++run_page_;
  asked_ = false;
  page_number_ = run_page_;
  page_continued_ = false;
  page_waiting_ = only_active_;
  held_rows_.clear();
  held_bytes_.clear();
  if (!page_waiting_) open_page();
}

void DrawnPages::open_page() {
  page_waiting_ = false;
  begin_frame();
  if (outline_pending_) {
    surface_.outline(outline_);
    surface_.destination(files_begun_ - 1);
  }
  outline_pending_ = false;
  header_.clear();
  header_lines_.clear();
  header_left_ = grid_.left;
  header_end_ = 0;
}

void DrawnPages::begin_frame() {
  if (!sheet_open_) {
    surface_.begin_sheet(frames_.first.sheet_width, frames_.first.sheet_height);
    ++sheets_begun_;
    sheet_open_ = true;
    frame_ = 0;
  } else {
    frame_ = 1;
  }
  grid_ = frame_ == 0 ? frames_.first : frames_.second;
  surface_.set_type(grid_.type_size, grid_.type_size);
  frame_open_ = true;
  drew_ = true;
  line_ = 0;
}

char* DrawnPages::row_room(std::size_t size) {
  if (room_.size() < size) room_.resize(size);
  return room_.data();
}

void DrawnPages::end_row(char* end, const RowFacts& facts) {
  if (only_active_ && !replaying_ && !only_row(end, facts)) return;
  const std::size_t size = std::size_t(end - room_.data());
  if (cells_.size() < size) cells_.resize(size);
  const std::string_view row(room_.data(), size);
  if (!facts.continues) close_row();
  const bool text = facts.kind == RowKind::text;
  header_row_ = !text;
  // The mark takes the row's first cells and leaves a blank before the
  // rest.
  number_row_ = facts.kind == RowKind::page_number &&
                facts.text_start > continued_mark.size() &&
                row.substr(0, continued_mark.size() + 1).find_first_not_of(' ') == std::string_view::npos;
  // Line 1's text may start with a byte-order mark.
  const bool first_line = text && facts.line == 1 && !facts.continues;
  const std::size_t text_start = first_line ? facts.text_start : no_text_start;
  // The title row holds a name or a --title from the command line, whose
  // bytes read as UTF-8 whatever the file's text is.
  const Encoding encoding = facts.kind == RowKind::title ? Encoding::utf8 : encoding_;
  row_styled_ = text && syntax_.classify(row, facts);
  // A row of printable ASCII (most are) is laid out from its bytes, each a
  // cell of its own; any other is decoded first.
  const bool ascii = printable_ascii_prefix(row) == size;
  RowCells found;
  if (!ascii) {
    found = decode_row(row, encoding, widths_, cells_.data(), text_start);
    // A row of one cell a byte has each cell's class at its own place;
    // any other is decoded again to find where its cells start.
    if (row_styled_ && found.count != size) {
      found = decode_row(row, encoding, widths_, cells_.data(), text_start,
                         syntax_.cell_starts(size));
    }
  }
  place_pending_ = text && !facts.continues;
  // A line's marks stay with it over the rows that continue it.
  if (!text) {
    row_marks_ = LineMarks{};
  } else if (!facts.continues) {
    row_marks_ = marks_ ? marks_->at(facts.line) : LineMarks{};
  }
  // Lines removed before line 1 are marked above it; all others below the
  // line before them.
  mark_above_ = row_marks_.removed_above && facts.line == 1 && !facts.continues;
  const bool goes_on = facts.continues && row_open_;
  if (ascii) {
    const char* const bytes = row.data();
    draw_row(
        [bytes](std::size_t i) {
          const char32_t c = static_cast<unsigned char>(bytes[i]);
          return Cell{c, c, 1};
        },
        size, goes_on);
  } else {
    const Cell* const cells = cells_.data();
    draw_row([cells](std::size_t i) { return cells[i]; }, found.count, goes_on);
  }
  if (text) {
    // A later piece of the line may follow.
    draw_laid_out();
    row_open_ = true;
    if (!facts.continues) {
      const std::size_t text_at = std::min(facts.text_start, size);
      symbols_.row(row.substr(text_at), facts.line, row_sheet_, row_top_, surface_,
                   row_styled_ ? syntax_.byte_classes() + text_at : nullptr);
    }
    return;
  }
  end_line(false);
  header_end_ = std::min(line_, grid_.rows / 2);
}

// Lines removed after the row's line are marked below its last grid row.
void DrawnPages::close_row() {
  if (!row_open_) return;
  row_open_ = false;
  end_line(false);
  if (row_marks_.removed_below && line_ <= grid_.rows) {
    draw_removal_mark(grid_.top + line_ * grid_.pitch);
  }
}

// A character that takes no cells is drawn where the one before it is, or
// in the first cell when it starts the row.
template <class CellAt>
long DrawnPages::draw_row(const CellAt& cell_at, std::size_t count, bool goes_on) {
  // The glyphs are written in place (a row has at most one a cell), and
  // each x is the grid's, reckoned from the column.
  if (glyphs_.size() < count) glyphs_.resize(count);
  glyph_count_ = 0;
  if (!goes_on) column_ = row_start_ = previous_column_ = 0;
  // The cells up to the next fold are laid out with everything they read
  // in locals: a glyph's cells is a byte, and a store of one may alias
  // any member, which would have them all read again for every glyph.
  std::size_t i = 0;
  while (i < count) {
    const double left = grid_.left;
    const double cell_width = grid_.cell_width;
    const long columns = grid_.columns;
    const long start = row_start_;
    long column = column_;
    long previous = previous_column_;
    Glyph* const out = glyphs_.data() + glyph_count_;
    std::size_t laid = 0;
    for (; i < count; ++i) {
      const Cell cell = cell_at(i);
      if (folds_before(column, cell.width, int(columns), start)) break;
      if (cell.width > 0) previous = column;
      out[laid++] = Glyph{cell.code_point, left + double(previous) * cell_width, cell.text,
                          cell.width};
      column += cell.width;
    }
    if (row_styled_) note_classes(i - laid, laid);
    glyph_count_ += laid;
    column_ = column;
    previous_column_ = previous;
    if (i < count) {
      end_line(true);
      column_ = row_start_ = grid_.text_column;
    }
  }
  return column_;
}

void DrawnPages::make_room() {
  // The glyphs were laid out in the open frame's grid; when the row goes
  // on in the next frame (the other half of the sheet, or the next
  // sheet), they move with it.
  const double laid_out_left = grid_.left;
  while (line_ >= grid_.rows) continue_sheet();
  if (grid_.left != laid_out_left) {
    for (std::size_t k = 0; k < glyph_count_; ++k) glyphs_[k].x += grid_.left - laid_out_left;
  }
}

void DrawnPages::draw_laid_out() {
  if (glyph_count_ > 0) make_room();
  place_row();
  if (glyph_count_ == 0) return;
  draw_glyphs(grid_.baseline(line_));
  glyph_count_ = 0;
}

// A text row's place, for its symbols: where its first grid line stands.
void DrawnPages::place_row() {
  if (!place_pending_) return;
  place_pending_ = false;
  row_sheet_ = sheets_begun_ - 1;
  row_top_ = grid_.top + line_ * grid_.pitch;
  if (mark_above_ && line_ < grid_.rows) draw_removal_mark(row_top_);
  mark_above_ = false;
  // Lines left out before this one (--changes-only): a rule over it.
  if (gap_pending_ && line_ < grid_.rows) {
    surface_.margin_mark(grid_.x(0), row_top_ - grid_.pitch * 0.04,
                         grid_.x(grid_.columns) - grid_.x(0), grid_.pitch * 0.08);
  }
  gap_pending_ = false;
}

// A line that draws nothing only takes its place, so one past the last
// row opens no sheet until something is drawn after it.
void DrawnPages::end_line(bool folds) {
  if (glyph_count_ > 0 || folds) {
    make_room();
  }
  place_row();
  // A changed line's bar beside each of its grid rows, in the margin left
  // of the line numbers.
  if (row_marks_.change != LineChange::none && line_ < grid_.rows) {
    surface_.margin_mark(grid_.left - grid_.cell_width * 0.6, grid_.top + line_ * grid_.pitch,
                         grid_.cell_width * 0.25, grid_.pitch);
  }
  if (glyph_count_ > 0 || folds) {
    const double baseline = grid_.baseline(line_);
    if (glyph_count_ > 0) draw_glyphs(baseline);
    if (folds) surface_.fold_mark(grid_.mark_x(), baseline);
    if (header_row_ && line_ < grid_.rows / 2) {
      header_.insert(header_.end(), glyphs_.begin(), glyphs_.begin() + long(glyph_count_));
      header_lines_.push_back(HeaderLine{header_.size(), line_, folds, number_row_ && !folds});
    }
  }
  glyph_count_ = 0;
  ++line_;
}

// A blank looks the same in every style, so it goes with the run before
// it: a row changes style only where a token of another class starts.
// The glyphs just laid out, from glyph_count_ on, are those of the row's
// cells from first_cell on.
void DrawnPages::note_classes(std::size_t first_cell, std::size_t laid) {
  if (laid == 0) return;
  if (runs_.size() < glyph_count_ + laid) runs_.resize(glyph_count_ + laid);
  // In locals, so the runs stored make the loop reload nothing.
  const Glyph* const glyphs = glyphs_.data() + glyph_count_;
  StyleRun* const runs = runs_.data();
  const Style* const styles = class_styles_.data();
  const std::size_t base = glyph_count_;
  std::size_t count = base == 0 ? 0 : run_count_;
  syntax::TokenClass current = run_class_;
  std::size_t k = 0;
  if (count == 0) {
    current = syntax_.cell_class(first_cell);
    runs[count++] = StyleRun{0, styles[std::size_t(current)]};
    k = 1;
  }
  // The piece's end is set when the next one starts, or when it is drawn.
  auto note = [&](std::size_t at, syntax::TokenClass token) {
    if (token == current || glyphs[at].code_point == U' ') return;
    current = token;
    const Style& style = styles[std::size_t(token)];
    if (style == runs[count - 1].style) return;
    runs[count - 1].end = base + at;
    runs[count++] = StyleRun{0, style};
  };
  if (const syntax::TokenClass* const classes = syntax_.cell_classes()) {
    // Eight classes at a time up to the next that differs from the run's:
    // a token is a few bytes, and one test for each would be a branch
    // mispredicted at each of them.
    const syntax::TokenClass* const from = classes + first_cell;
    static_assert(sizeof(syntax::TokenClass) == 1, "a class is a byte");
    while (k + 8 <= laid) {
      std::uint64_t eight;
      std::memcpy(&eight, from + k, 8);
      const std::uint64_t differ = eight ^ (0x0101010101010101ull * std::uint8_t(current));
      if (differ == 0) {
        k += 8;
        continue;
      }
      k += std::size_t(__builtin_ctzll(differ) / 8);
      note(k, from[k]);
      ++k;
    }
    for (; k < laid; ++k) note(k, from[k]);
  } else {
    for (; k < laid; ++k) note(k, syntax_.cell_class(first_cell + k));
  }
  run_count_ = count;
  run_class_ = current;
}

// The row in one call, in pieces of a style each.
void DrawnPages::draw_glyphs(double baseline) {
  if (!row_styled_) {
    use_style(Style{});
    surface_.draw(glyphs_.data(), glyph_count_, baseline);
    return;
  }
  runs_[run_count_ - 1].end = glyph_count_;
  surface_.draw_runs(glyphs_.data(), runs_.data(), run_count_, baseline);
  style_ = runs_[run_count_ - 1].style;
}

// A short dash across the bar's place, between two rows.
void DrawnPages::draw_removal_mark(double y) {
  surface_.margin_mark(grid_.left - grid_.cell_width * 0.9, y - grid_.pitch * 0.1,
                       grid_.cell_width * 0.85, grid_.pitch * 0.2);
}

void DrawnPages::skip_line(std::string_view piece, bool continues) {
  const bool classed = syntax_.follow(piece, continues);
  if (!continues) symbols_.follow(piece, classed ? syntax_.byte_classes() : nullptr);
}

void DrawnPages::continue_sheet() {
  const int carried = line_ - grid_.rows;
  end_frame();
  page_continued_ = true;
  begin_frame();
  use_style(Style{});
  std::size_t from = 0;
  for (const HeaderLine& header : header_lines_) {
    const double baseline = grid_.baseline(header.line);
    if (header.end > from) {
      draw_moved(header_.data() + from, header.end - from, header_left_, baseline, header.marked);
    }
    if (header.folds) surface_.fold_mark(grid_.mark_x(), baseline);
    from = header.end;
  }
  line_ = header_end_ + carried;
}

void DrawnPages::draw_moved(const Glyph* glyphs, std::size_t count, double from_left,
                            double baseline, bool marked) {
  if (from_left == grid_.left && !marked) {
    surface_.draw(glyphs, count, baseline);
    return;
  }
  moved_.assign(glyphs, glyphs + count);
  for (Glyph& glyph : moved_) glyph.x += grid_.left - from_left;
  for (std::size_t k = 0; marked && k < continued_mark.size() && k < count; ++k) {
    moved_[k].code_point = moved_[k].text = continued_mark[k];
  }
  surface_.draw(moved_.data(), count, baseline);
}

// The footer goes last, so the frame's rows are all in one type.
void DrawnPages::end_frame() {
  if (look_.footer) {
    use_style(Style{});
    draw_footer();
  }
  frame_open_ = false;
  if (look_.pages_per_sheet != 2 || frame_ == 1) end_open_sheet();
}

void DrawnPages::end_open_sheet() {
  if (!sheet_open_) return;
  surface_.end_sheet();
  sheet_open_ = false;
}

void DrawnPages::use_style(const Style& style) {
  if (style == style_) return;
  surface_.set_style(style);
  style_ = style;
}

void DrawnPages::draw_footer() {
  std::string page = "page " + std::to_string(page_number_);
  if (run_pages_ > 0) page += " of " + std::to_string(run_pages_);
  if (page_continued_) page += " (continued)";
  // Not in glyphs_: the row being laid out may be waiting there for this
  // frame to end.
  lay_out_footer(grid_, advance_, footer_file_, footer_name_cells_, page, footer_);
  surface_.set_type(footer_.type, footer_.type);
  surface_.draw(footer_.glyphs.data(), footer_.glyphs.size(), footer_.baseline);
}

void DrawnPages::end_page() {
  page_waiting_ = false;
  close_row();
  if (frame_open_) end_frame();
}

void DrawnPages::end_file() {
  outline_pending_ = false;
  symbols_.end_file(surface_);
  if (look_.file_break) end_open_sheet();
}

void DrawnPages::finish() {
  close_row();
  if (frame_open_) end_frame();
  end_open_sheet();
  if (drew_ && !finished_) surface_.finish();
  finished_ = finished_ || drew_;
}

}  // namespace vellumix
