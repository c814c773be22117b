#include "drawn.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace drawn {
namespace {

const std::string fold_mark = "\u21b5";
const std::string continued_mark = "(continued)";
const std::string masked_stamp = "Printed on <stamp>";
constexpr int header_rows = 6;

std::string dash_ruler(int width) {
  std::string ruler;
  for (int i = 1; i <= width; ++i) ruler += i % 10 == 0 ? '+' : '-';
  return ruler;
}

void drop_empty_end(std::vector<std::string>& rows) {
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
}

std::string shown(const std::vector<std::string>& rows, std::size_t r) {
  return r < rows.size() ? "\"" + rows[r] + "\"" : "<none>";
}

// One raw row as the grid rows it is drawn in, each as its cells.
void fold_row(const std::u32string& row, int columns, int indent,
              std::vector<std::string>& lines) {
  std::string line;
  long column = 0;
  long start = 0;
  for (char32_t c : row) {
    const int width = is_wide(c) ? 2 : 1;
    if (column > start && column + width > columns) {
      lines.push_back(rstrip(line));
      line = std::string(std::size_t(indent), ' ');
      column = start = indent;
    }
    line += utf8(std::u32string(1, c));
    if (width == 2) line += ' ';
    column += width;
  }
  lines.push_back(rstrip(line));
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

std::vector<ShownSheet> shown_sheets(const std::vector<std::u32string>& page_rows, int columns,
                                     int indent, int sheet_rows) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < page_rows.size(); ++i) {
    if (i == 1 && is_stamp_row(utf8(page_rows[i]))) {
      lines.push_back(masked_stamp);
    } else {
      fold_row(page_rows[i], columns, indent, lines);
    }
  }
  const std::vector<std::string> header(lines.begin(), lines.begin() + header_rows);
  std::vector<ShownSheet> sheets;
  std::size_t next = 0;
  while (next < lines.size()) {
    ShownSheet sheet;
    if (!sheets.empty()) {
      sheet.rows = header;
      sheet.continued = true;
    }
    while (next < lines.size() && int(sheet.rows.size()) < sheet_rows) {
      sheet.rows.push_back(lines[next++]);
    }
    drop_empty_end(sheet.rows);
    if (sheets.empty() || sheet.rows.size() > header.size()) sheets.push_back(sheet);
  }
  return sheets;
}

ShownSheet read_sheet(const BoxPage& page, const SheetGrid& grid) {
  constexpr int ruler_row = 3;
  ShownSheet sheet;
  std::vector<std::u32string> rows;
  for (const Word& word : page.words) {
    const long row = std::lround((word.y1 - grid.ruler->y1) / grid.pitch) + ruler_row;
    // The mark stands in the page-number row's first cells.
    if (row == 2 && word.text == continued_mark &&
        std::abs(word.x0 - grid.left) < grid.cell_width / 2) {
      sheet.continued = true;
      continue;
    }
    if (row < 0) continue;
    if (rows.size() <= std::size_t(row)) rows.resize(std::size_t(row) + 1);
    std::u32string& cells = rows[std::size_t(row)];
    std::size_t column = std::size_t(std::max(0L, std::lround((word.x0 - grid.left) / grid.cell_width)));
    for (char32_t c : from_utf8(word.text)) {
      if (cells.size() < column + 2) cells.resize(column + 2, U' ');
      cells[column] = c;
      column += is_wide(c) ? 2 : 1;
    }
  }
  for (const std::u32string& cells : rows) sheet.rows.push_back(rstrip(utf8(cells)));
  if (sheet.rows.size() > 1 && is_stamp_row(sheet.rows[1])) sheet.rows[1] = masked_stamp;
  drop_empty_end(sheet.rows);
  return sheet;
}

int sheet_rows(double height, double pitch) {
  return int(std::floor((height - 2 * 10 * mm) / pitch + 1e-3));
}

// The rows are what these tests read back; the footer under them, on by
// default, is left out unless a test asks for it.
e2e::Outcome DrawnTest::print(const std::vector<std::string>& args) const {
  std::vector<std::string> with_look = args;
  const bool footer_given = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg.rfind("--footer", 0) == 0;
  });
  if (!footer_given) with_look.insert(with_look.begin(), "--footer=none");
  e2e::Command command = this->command(with_look);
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

namespace {

// The tab width a file of the raw listing gets: --tabs, else its
// extension's (its first three letters, in any case).
std::size_t tab_width_of(const std::string& name, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg.rfind("--tabs=", 0) == 0) return std::stoul(arg.substr(7));
  }
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 8;
  std::string extension = name.substr(dot + 1, 3);
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "c" || extension == "h" || extension == "pas" || extension == "prg") return 4;
  return extension == "asm" ? 6 : 8;
}

// text with every tab taken to the next stop, a wide character two
// columns, as drawn pages expand it.
std::string tabs_to_next_stop(const std::string& text, std::size_t width, Encoding encoding) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    start = end;
    if (line.find('\t') == std::string::npos) {
      out += line;
      continue;
    }
    std::size_t column = 0;
    if (encoding != Encoding::utf8) {
      for (char c : line) {
        if (c == '\t') {
          out.append(width - column % width, ' ');
          column += width - column % width;
        } else {
          out += c;
          ++column;
        }
      }
      continue;
    }
    for (char32_t c : from_utf8(line)) {
      if (c == U'\t') {
        out.append(width - column % width, ' ');
        column += width - column % width;
      } else {
        out += utf8(std::u32string(1, c));
        column += is_wide(c) ? 2 : 1;
      }
    }
  }
  return out;
}

}  // namespace

std::vector<std::vector<std::u32string>> DrawnTest::raw_rows(std::vector<std::string> args,
                                                             Encoding encoding) const {
  // Drawn pages take every tab to the next stop, the raw listing by its
  // own rule: the reference lists copies of the files with their tabs so
  // expanded (these fixtures have no modeline and no .editorconfig). The
  // copies keep their names, below a folder of their own, and so their
  // titles.
  for (std::string& arg : args) {
    if (arg.empty() || arg[0] == '-' || !std::filesystem::is_regular_file(path(arg))) continue;
    const std::string text = e2e::read_file(path(arg));
    if (text.find('\t') == std::string::npos) continue;
    const std::string copy = "reference/" + arg;
    std::filesystem::create_directories(std::filesystem::path(path(copy)).parent_path());
    write_file(copy, tabs_to_next_stop(text, tab_width_of(arg, args), encoding));
    arg = copy;
  }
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
    const std::string& pdf, const std::vector<std::vector<std::u32string>>& raw, int page_width,
    bool numbered) const {
  const std::vector<BoxPage> pages = bbox_pages(pdf);
  if (pages.empty() || raw.empty()) {
    return ::testing::AssertionFailure()
           << pages.size() << " sheets for the " << raw.size() << " pages of the raw listing";
  }
  const SheetGrid first = sheet_grid(pages[0], page_width);
  if (!first.ruler) return ::testing::AssertionFailure() << "sheet 1 has no ruler";
  const int columns = page_width + (numbered ? 6 : 0);
  const int rows = sheet_rows(pages[0].height, first.pitch);
  std::vector<ShownSheet> expected;
  for (const std::vector<std::u32string>& page : raw) {
    for (ShownSheet& sheet : shown_sheets(page, columns, numbered ? 6 : 0, rows)) {
      expected.push_back(std::move(sheet));
    }
  }
  if (pages.size() != expected.size()) {
    return ::testing::AssertionFailure() << pages.size() << " sheets for the " << raw.size()
                                         << " pages of the raw listing, which need "
                                         << expected.size() << " of " << rows << " rows";
  }
  std::ostringstream faults;
  int fault_count = 0;
  for (std::size_t p = 0; p < pages.size() && fault_count < 8; ++p) {
    const SheetGrid grid = sheet_grid(pages[p], page_width);
    if (!grid.ruler) return ::testing::AssertionFailure() << "sheet " << p + 1 << " has no ruler";
    const std::string where = "\n  sheet " + std::to_string(p + 1) + " (" +
                              std::to_string(columns) + " columns, " + std::to_string(rows) +
                              " rows)";
    if (std::abs(grid.cell_width - first.cell_width) > 1e-3 ||
        std::abs(grid.pitch - first.pitch) > 1e-3) {
      ++fault_count;
      faults << where << ": cell " << grid.cell_width << " x " << grid.pitch << " pt, sheet 1's "
             << first.cell_width << " x " << first.pitch;
    }
    const ShownSheet& want = expected[p];
    const ShownSheet got = read_sheet(pages[p], grid);
    if (want.continued != got.continued) {
      ++fault_count;
      faults << where << (want.continued ? " is not marked continued" : " is marked continued");
    }
    const std::size_t count = std::max(want.rows.size(), got.rows.size());
    for (std::size_t r = 0; r < count && fault_count < 8; ++r) {
      const bool same = r < want.rows.size() && r < got.rows.size() && want.rows[r] == got.rows[r];
      const bool has_mark = r < got.rows.size() && got.rows[r].find(fold_mark) != std::string::npos;
      if (same && !has_mark) continue;
      ++fault_count;
      faults << where << ", row " << r + 1 << ":\n    expected " << shown(want.rows, r)
             << "\n    drawn    " << shown(got.rows, r);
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
  bool numbered = true;
  for (const std::string& arg : args) numbered = numbered && arg.rfind("-n", 0) != 0;
  EXPECT_TRUE(SheetsShowRows(path(pdf), raw_rows(args, encoding), page_width, numbered));
}

}  // namespace drawn
