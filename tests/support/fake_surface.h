#pragma once

// A drawing surface that records what it is asked to draw.

#include <string>
#include <string_view>
#include <vector>

#include "ports/surface.h"

namespace vellumix::testing {

struct DrawnLine {
  double baseline;
  std::vector<Glyph> glyphs;
  double type_size = 0;  // the y scale the line was drawn in
  Style style;           // the style it was drawn in
};

// A line's text, each character outside ASCII as '?'.
inline std::string ascii_text(const DrawnLine& line) {
  std::string s;
  for (const Glyph& g : line.glyphs) s += g.code_point < 0x80 ? char(g.code_point) : '?';
  return s;
}

struct DrawnMark {
  double x;
  double baseline;
};

// A margin mark: a rectangle from its top left corner.
struct DrawnRect {
  double x, top, width, height;
};

// An outline entry under a file's.
struct DrawnSymbol {
  std::string title;
  int level;
  std::size_t sheet;
  double y;
};

struct DrawnSheet {
  double width = 0;
  double height = 0;
  double x_scale = 0;
  double y_scale = 0;
  int type_changes = 0;
  std::vector<std::string> outlines;
  std::vector<DrawnLine> lines;
  std::vector<DrawnMark> fold_marks;
  std::vector<DrawnRect> margin_marks;
  bool ended = false;
};

class FakeSurface : public Surface {
 public:
  // Not the defaults, so a sink that ignores the surface's font shows.
  FontMetrics font{0.55, 0.8, 0.2};
  std::vector<DrawnSheet> sheets;
  std::vector<DrawnSymbol> symbols;  // in the order given
  int finishes = 0;
  Style style;  // the last one set

  FontMetrics metrics() override { return font; }
  void begin_sheet(double width, double height) override {
    sheets.push_back(DrawnSheet{});
    sheets.back().width = width;
    sheets.back().height = height;
  }
  void set_type(double x_scale, double y_scale) override {
    sheets.back().x_scale = x_scale;
    sheets.back().y_scale = y_scale;
    ++sheets.back().type_changes;
  }
  void draw(const Glyph* glyphs, std::size_t count, double baseline) override {
    sheets.back().lines.push_back(DrawnLine{baseline, std::vector<Glyph>(glyphs, glyphs + count),
                                            sheets.back().y_scale, style});
  }
  void set_style(const Style& next) override { style = next; }
  void fold_mark(double x, double baseline) override {
    sheets.back().fold_marks.push_back(DrawnMark{x, baseline});
  }
  void outline(std::string_view title) override { sheets.back().outlines.emplace_back(title); }
  void outline_symbol(std::string_view title, int level, std::size_t sheet, double y) override {
    symbols.push_back(DrawnSymbol{std::string(title), level, sheet, y});
  }
  void margin_mark(double x, double top, double width, double height) override {
    sheets.back().margin_marks.push_back(DrawnRect{x, top, width, height});
  }
  void end_sheet() override { sheets.back().ended = true; }
  void finish() override { ++finishes; }
};

}  // namespace vellumix::testing
