#include "drawn.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace drawn {
namespace {

const std::string mark = "\u21b5";
const std::string masked_stamp = "Printed on <stamp>";

std::string dash_ruler(int width) {
  std::string ruler;
  for (int i = 1; i <= width; ++i) ruler += i % 10 == 0 ? '+' : '-';
  return ruler;
}

void drop_empty_end(std::vector<ShownRow>& rows) {
  while (!rows.empty() && rows.back().text.empty() && !rows.back().marked) rows.pop_back();
}

std::string shown(const ShownRow& row) {
  return "\"" + row.text + "\"" + (row.marked ? " + mark" : "");
}

}  // namespace

std::string encoding_name(Encoding encoding) {
  switch (encoding) {
    case Encoding::utf8: return "utf-8";
    case Encoding::cp437: return "cp437";
    case Encoding::latin1: return "latin-1";
    case Encoding::cp1252: return "cp1252";
  }
  return "";
}

SheetGrid sheet_grid(const BoxPage& page, int page_width) {
  SheetGrid grid;
  const std::string digits = digit_ruler(page_width);
  const std::string dashes = dash_ruler(page_width);
  const Word* dash_word = nullptr;
  for (const Word& word : page.words) {
    if (word.text == digits && !grid.ruler) grid.ruler = &word;
    if (word.text == dashes && !dash_word) dash_word = &word;
  }
  if (!grid.ruler) {
    ADD_FAILURE() << "no digit ruler of " << page_width << " columns on the sheet";
    return grid;
  }
  grid.left = grid.ruler->x0;
  grid.cell_width = (grid.ruler->x1 - grid.ruler->x0) / page_width;
  if (dash_word) grid.pitch = dash_word->y0 - grid.ruler->y0;
  return grid;
}

std::vector<ShownRow> shown_rows(const std::vector<std::u32string>& page_rows, int columns) {
  std::vector<ShownRow> rows;
  for (std::size_t i = 0; i < page_rows.size(); ++i) {
    if (i == 1 && is_stamp_row(utf8(page_rows[i]))) {
      rows.push_back({masked_stamp, false});
      continue;
    }
    std::vector<std::string> cells;
    for (char32_t c : page_rows[i]) {
      char32_t glyph = c < 0x80 || font_has(c) ? c : 0xfffd;
      cells.push_back(utf8(std::u32string(1, glyph)));
      if (is_wide(c)) cells.push_back(" ");
    }
    std::size_t from = 0;
    do {
      std::size_t to = std::min(cells.size(), from + std::size_t(columns));
      std::string text;
      for (std::size_t k = from; k < to; ++k) text += cells[k];
      rows.push_back({rstrip(text), to < cells.size()});
      from = to;
    } while (from < cells.size());
  }
  drop_empty_end(rows);
  return rows;
}

std::vector<ShownRow> read_rows(const std::vector<std::string>& lines) {
  std::size_t margin = std::string::npos;
  for (const std::string& line : lines) {
    std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) margin = std::min(margin, first);
  }
  std::vector<ShownRow> rows;
  for (const std::string& line : lines) {
    ShownRow row;
    row.text = rstrip(line.size() > margin ? line.substr(margin) : "");
    if (row.text.size() >= mark.size() &&
        row.text.compare(row.text.size() - mark.size(), mark.size(), mark) == 0) {
      row.marked = true;
      row.text = rstrip(row.text.substr(0, row.text.size() - mark.size()));
    }
    if (rows.size() == 1 && is_stamp_row(row.text)) row.text = masked_stamp;
    rows.push_back(row);
  }
  drop_empty_end(rows);
  return rows;
}

e2e::Outcome DrawnTest::print(const std::vector<std::string>& args) const {
  e2e::Command command = this->command(args);
  command.env = e2e::environment_with({{"VELLUMIX_PRINTER", printer_path()},
                                       {"PAPERSIZE", std::nullopt},
                                       {"LC_ALL", std::nullopt},
                                       {"LC_PAPER", std::nullopt}});
  return e2e::run(command);
}

void DrawnTest::print_ok(const std::vector<std::string>& args) const {
  e2e::Outcome outcome = print(args);
  std::string shown;
  for (const std::string& arg : args) shown += " " + arg;
  EXPECT_EQ(outcome.exit_status, 0) << "vellumix" << shown << ":\n" << outcome.err;
}

std::vector<std::vector<std::u32string>> DrawnTest::raw_rows(std::vector<std::string> args,
                                                             Encoding encoding) const {
  args.push_back("--format=raw");
  args.push_back("--encoding=" + encoding_name(encoding));
  args.push_back("--printer=reference.raw");
  print_ok(args);
  std::vector<std::vector<std::u32string>> pages;
  for (const std::vector<std::string>& page : raw_pages(e2e::read_file(path("reference.raw")))) {
    pages.emplace_back();
    for (const std::string& row : page) pages.back().push_back(decode(row, encoding));
  }
  return pages;
}

::testing::AssertionResult DrawnTest::SheetsShowRows(
    const std::string& pdf, const std::vector<std::vector<std::u32string>>& raw,
    int page_width) const {
  std::vector<BoxPage> sheets = bbox_pages(pdf);
  if (sheets.size() != raw.size() || raw.empty()) {
    return ::testing::AssertionFailure()
           << sheets.size() << " sheets for the " << raw.size() << " pages of the raw listing";
  }
  std::ostringstream faults;
  int fault_count = 0;
  for (std::size_t p = 0; p < sheets.size(); ++p) {
    SheetGrid grid = sheet_grid(sheets[p], page_width);
    if (!grid.ruler) return ::testing::AssertionFailure() << "sheet " << p + 1 << " has no ruler";
    // A sheet in smaller type has more columns; its marks stand just right
    // of the last one.
    int columns = page_width;
    for (const Word& word : sheets[p].words) {
      if (word.text == mark) {
        columns = int(std::lround((word.x0 - grid.left) / grid.cell_width - 0.25));
        break;
      }
    }
    std::vector<ShownRow> expected = shown_rows(raw[p], columns);
    std::vector<ShownRow> actual = read_rows(fixed_lines(pdf, int(p + 1), grid.cell_width));
    std::size_t rows = std::max(expected.size(), actual.size());
    for (std::size_t r = 0; r < rows && fault_count < 8; ++r) {
      ShownRow want = r < expected.size() ? expected[r] : ShownRow{"<none>", false};
      ShownRow got = r < actual.size() ? actual[r] : ShownRow{"<none>", false};
      if (want.text == got.text && want.marked == got.marked) continue;
      ++fault_count;
      faults << "\n  sheet " << p + 1 << " (" << columns << " columns, cell "
             << grid.cell_width << " pt), row " << r + 1 << ":\n    expected " << shown(want)
             << "\n    drawn    " << shown(got);
    }
  }
  if (fault_count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rows differ:" << faults.str();
}

void DrawnTest::expect_rows_match(const std::vector<std::string>& args, const std::string& pdf,
                                  Encoding encoding, int page_width) const {
  std::vector<std::string> drawn_args = args;
  drawn_args.push_back("--printer=" + pdf);
  print_ok(drawn_args);
  EXPECT_TRUE(SheetsShowRows(path(pdf), raw_rows(args, encoding), page_width));
}

}  // namespace drawn
