#include "pages/paper.h"

#include "text/ascii_case.h"

namespace vellumix {

namespace {

constexpr double inch = 72.0;
constexpr double mm = 72.0 / 25.4;

// Every paper the program knows, in the order messages list them. ISO B5
// has no Windows number: a Windows job gives its size instead.
constexpr Paper papers[] = {
    {"a3", 297 * mm, 420 * mm, "iso_a3_297x420mm", 8},
    {"a4", 210 * mm, 297 * mm, "iso_a4_210x297mm", 9},
    {"a5", 148 * mm, 210 * mm, "iso_a5_148x210mm", 11},
    {"b5", 176 * mm, 250 * mm, "iso_b5_176x250mm", 0},
    {"letter", 8.5 * inch, 11 * inch, "na_letter_8.5x11in", 1},
    {"legal", 8.5 * inch, 14 * inch, "na_legal_8.5x14in", 5},
    {"tabloid", 11 * inch, 17 * inch, "na_ledger_11x17in", 3},
    {"executive", 7.25 * inch, 10.5 * inch, "na_executive_7.25x10.5in", 7},
    // Tabloid lying across: IPP names both sizes by one media name.
    {"ledger", 17 * inch, 11 * inch, "na_ledger_11x17in", 4},
};

}  // namespace

std::optional<Paper> paper_named(std::string_view name) {
  for (const Paper& paper : papers) {
    if (same_ignoring_case(name, paper.name)) return paper;
  }
  return std::nullopt;
}

std::string paper_names() {
  std::string names;
  for (const Paper& paper : papers) {
    if (!names.empty()) names += ", ";
    names += paper.name;
  }
  return names;
}

std::optional<Paper> paper_of_ipp_media(std::string_view media) {
  for (const Paper& paper : papers) {
    if (media == paper.ipp_media) return paper;
  }
  return std::nullopt;
}

std::optional<Paper> paper_of_size(double width, double height) {
  // Within a point either way, standing or lying.
  auto near = [](double a, double b) { return a - b < 1 && b - a < 1; };
  for (const Paper& paper : papers) {
    if ((near(width, paper.width) && near(height, paper.height)) ||
        (near(width, paper.height) && near(height, paper.width))) {
      return paper;
    }
  }
  return std::nullopt;
}

std::optional<Paper> paper_of_windows_code(int code) {
  if (code == 0) return std::nullopt;
  for (const Paper& paper : papers) {
    if (code == paper.windows_code) return paper;
  }
  return std::nullopt;
}

}  // namespace vellumix
