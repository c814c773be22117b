#include "render/gdi_pages.h"

#include <windows.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "os/windows/text.h"
#include "ports/errors.h"
#include "ports/io.h"
#include "render/fold_arrow.h"

namespace vellumix {

namespace {

// The font families of the system by name: all, or the monospaced ones.
struct FamilyList {
  bool monospaced_only;
  std::set<std::string> names;
};

int CALLBACK add_family(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) {
  auto* families = reinterpret_cast<FamilyList*>(list);
  bool monospaced = (font->lfPitchAndFamily & 3) == FIXED_PITCH;
  if ((monospaced || !families->monospaced_only) && font->lfFaceName[0] != L'@') {
    families->names.insert(narrow(font->lfFaceName));
  }
  return 1;
}

std::set<std::string> installed_families(bool monospaced_only) {
  FamilyList families{monospaced_only, {}};
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return families.names;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &query, add_family, reinterpret_cast<LPARAM>(&families), 0);
  DeleteDC(dc);
  return families.names;
}

std::set<std::string> monospaced_families() { return installed_families(true); }

// Where the family's name is matched case-blind, its own spelling.
std::string installed_spelling(const std::set<std::string>& families, const std::string& name) {
  for (const std::string& family : families) {
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, family.c_str(), -1, name.c_str(), -1) ==
        CSTR_EQUAL) {
      return family;
    }
  }
  return "";
}

// Fonts that fill in characters the chosen family lacks: symbols and
// control pictures, CJK, and what fontconfig's fonts bring under wine.
constexpr const char* fallback_families[] = {
    "Segoe UI Symbol", "Segoe UI Emoji", "MS Gothic", "SimSun", "Malgun Gothic",
    "Arial Unicode MS", "FreeMono", "DejaVu Sans Mono", "DejaVu Sans", "Lucida Sans Unicode"};

// A face the family lacks is made by GDI itself: bold strokes, a slant.
HFONT make_font(const std::string& family, int height, int width, Face face = Face::regular) {
  const bool bold = face == Face::bold || face == Face::bold_oblique;
  const bool oblique = face == Face::oblique || face == Face::bold_oblique;
  return CreateFontW(height, width, 0, 0, bold ? FW_BOLD : FW_NORMAL, oblique ? TRUE : FALSE,
                     FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                     FIXED_PITCH | FF_MODERN, wide(family).c_str());
}

bool font_has(HDC dc, HFONT font, wchar_t unit) {
  HGDIOBJ old = SelectObject(dc, font);
  WORD index = 0xffff;
  DWORD got = GetGlyphIndicesW(dc, &unit, 1, &index, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  return got != GDI_ERROR && index != 0xffff;
}

// Letters of the right-to-left scripts and the bidirectional controls:
// what makes Windows's text layout reorder a run of characters.
bool is_right_to_left(char32_t c) {
  return (c >= 0x0590 && c < 0x0900) || (c >= 0xfb1d && c < 0xfe00) ||
         (c >= 0xfe70 && c < 0xff00) || (c >= 0x10800 && c < 0x11000) ||
         (c >= 0x1e800 && c < 0x1f000) || c == 0x200e || c == 0x200f ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

class GdiPages : public Surface {
 public:
  explicit GdiPages(GdiJob job) : job_(std::move(job)) {
    measure_ = CreateCompatibleDC(nullptr);
    std::set<std::string> installed = monospaced_families();
    std::string spelling = installed_spelling(installed, job_.family);
    if (!spelling.empty()) job_.family = spelling;
    families_.push_back(job_.family);
    installed = installed_families(false);
    for (const char* family : fallback_families) {
      std::string fallback = installed_spelling(installed, family);
      if (!fallback.empty() && fallback != job_.family) families_.push_back(fallback);
    }
    for (const std::string& family : families_) {
      probe_fonts_.push_back(make_font(family, -256, 0));
    }
  }

  ~GdiPages() override {
    if (dc_) {
      if (in_document_) AbortDoc(dc_);
      DeleteDC(dc_);
    }
    for (auto& [key, fonts] : fonts_) {
      for (HFONT font : fonts) DeleteObject(font);
    }
    for (HFONT font : probe_fonts_) DeleteObject(font);
    if (measure_) DeleteDC(measure_);
  }

  FontMetrics metrics() override {
    FontMetrics metrics;
    const int em = 2048;
    HFONT font = make_font(job_.family, -em, 0);
    HGDIOBJ old = SelectObject(measure_, font);
    SIZE size{};
    if (GetTextExtentPoint32W(measure_, L"M", 1, &size) && size.cx > 0) {
      metrics.advance = double(size.cx) / em;
    }
    TEXTMETRICW text{};
    if (GetTextMetricsW(measure_, &text)) {
      metrics.ascent = double(text.tmAscent) / em;
      metrics.descent = double(text.tmDescent) / em;
    }
    // The box-drawing bar sets how tall a row is, so boxes join.
    GLYPHMETRICS glyph{};
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    if (font_has(measure_, font, 0x2502) &&
        GetGlyphOutlineW(measure_, 0x2502, GGO_METRICS, &glyph, 0, nullptr, &identity) !=
            GDI_ERROR &&
        glyph.gmBlackBoxY > 0) {
      metrics.ascent = double(glyph.gmptGlyphOrigin.y) / em;
      metrics.descent = double(int(glyph.gmBlackBoxY) - glyph.gmptGlyphOrigin.y) / em;
    }
    SelectObject(measure_, old);
    DeleteObject(font);
    advance_ = metrics.advance;
    return metrics;
  }

  void begin_sheet(double width, double height) override {
    if (!dc_) start_document(width > height);
    if (StartPage(dc_) <= 0) fail();
    SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    SetBkMode(dc_, TRANSPARENT);
    set_colour();
  }

  void set_type(double x_scale, double y_scale) override {
    x_scale_ = x_scale;
    y_scale_ = y_scale;
  }

  void set_style(const Style& style) override {
    const bool recolour = style.colour != style_.colour;
    style_ = style;
    if (recolour && dc_) set_colour();
  }

  void draw(const Glyph* glyphs, std::size_t count, double baseline) override {
    const std::vector<HFONT>& fonts = fonts_for_type();
    const int y = int(std::lround(baseline * dpi_y_ / 72 - offset_y_));
    std::size_t from = 0;
    while (from < count) {
      std::size_t font = font_of(glyphs[from].code_point);
      std::size_t to = from + 1;
      // A right-to-left character is drawn alone, so the system's text
      // layout has nothing to reorder and every character keeps its cell.
      while (to < count && !is_right_to_left(glyphs[from].code_point) &&
             !is_right_to_left(glyphs[to].code_point) && font_of(glyphs[to].code_point) == font) {
        ++to;
      }
      draw_run(glyphs + from, to - from, font, fonts[font], y);
      from = to;
    }
  }

  // The fold mark, as the documents draw it.
  void fold_mark(double x, double baseline) override {
    const FoldArrow mark = fold_arrow(advance_ * x_scale_, y_scale_);
    auto at = [&](FoldArrow::Point p) { return device(x + p.x, baseline - p.y); };
    const POINT bar[] = {at(mark.stem), at(mark.corner), at(mark.tip)};
    const POINT arrow[] = {at(mark.upper), at(mark.tip), at(mark.lower)};
    const long thickness = std::lround(mark.line_width * dpi_y_ / 72);
    const int width = thickness < 1 ? 1 : int(thickness);
    HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    if (!pen) fail();
    HGDIOBJ old = SelectObject(dc_, pen);
    const BOOL drawn = Polyline(dc_, bar, 3) && Polyline(dc_, arrow, 3);
    SelectObject(dc_, old);
    DeleteObject(pen);
    if (!drawn) fail();
  }

  void outline(std::string_view) override {}

  // A margin mark filled in the documents' gray, in device pixels: the
  // rectangle's corners rounded to the nearest pixel edge, at least one
  // pixel each way so a thin rule still prints.
  void margin_mark(double x, double top, double width, double height) override {
    if (!(width > 0) || !(height > 0)) return;
    const POINT a = device(x, top), b = device(x + width, top + height);
    RECT area{a.x, a.y, b.x, b.y};
    if (area.right <= area.left) area.right = area.left + 1;
    if (area.bottom <= area.top) area.bottom = area.top + 1;
    HBRUSH brush = CreateSolidBrush(RGB(102, 102, 102));
    if (!brush) fail();
    const int filled = FillRect(dc_, &area, brush);
    DeleteObject(brush);
    if (!filled) fail();
  }

  void end_sheet() override {
    if (EndPage(dc_) <= 0) fail();
  }

  MissingGlyphs missing_glyphs() const override { return missing_; }

  void finish() override {
    if (!dc_) return;
    in_document_ = false;
    if (EndDoc(dc_) <= 0) fail();
  }

 private:
  [[noreturn]] void fail() const {
    throw PrinterError{"cannot write to printer \"" + job_.shown_name +
                       "\": " + system_message(GetLastError())};
  }

  // A point on the sheet, in points from its top left corner, on the
  // device.
  POINT device(double x, double y) const {
    return POINT{LONG(std::lround(x * dpi_x_ / 72 - offset_x_)),
                 LONG(std::lround(y * dpi_y_ / 72 - offset_y_))};
  }

  void start_document(bool landscape) {
    DEVMODEW* mode = job_.devmode.size() >= sizeof(DEVMODEW)
                         ? reinterpret_cast<DEVMODEW*>(job_.devmode.data())
                         : nullptr;
    if (mode) {
      mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      mode->dmFields |= DM_ORIENTATION;
    }
    dc_ = CreateDCW(L"WINSPOOL", job_.printer.c_str(), nullptr, mode);
    if (!dc_) fail();
    dpi_x_ = GetDeviceCaps(dc_, LOGPIXELSX);
    dpi_y_ = GetDeviceCaps(dc_, LOGPIXELSY);
    offset_x_ = GetDeviceCaps(dc_, PHYSICALOFFSETX);
    offset_y_ = GetDeviceCaps(dc_, PHYSICALOFFSETY);
    if (dpi_x_ <= 0 || dpi_y_ <= 0) fail();
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = job_.document.c_str();
    int job = StartDocW(dc_, &info);
    if (job <= 0) fail();
    in_document_ = true;
    if (job_.started) job_.started(job);
  }

  void set_colour() {
    if (SetTextColor(dc_, RGB(style_.colour.red, style_.colour.green, style_.colour.blue)) ==
        CLR_INVALID) {
      fail();
    }
  }

  // The fonts of every family at the current type and face, made once.
  const std::vector<HFONT>& fonts_for_type() {
    std::vector<HFONT>& fonts = fonts_[{x_scale_, y_scale_, int(style_.face)}];
    if (fonts.empty()) {
      const int height = -int(std::lround(y_scale_ * dpi_y_ / 72));
      const int width = int(std::lround(advance_ * x_scale_ * dpi_x_ / 72));
      for (const std::string& family : families_) {
        fonts.push_back(make_font(family, height, width, style_.face));
      }
    }
    return fonts;
  }

  // The first family that has the character; one past the last for a
  // character none has (drawn as U+FFFD in the chosen family).
  std::size_t font_of(char32_t c) {
    if (c < 0x80 || c > 0xffff) return 0;
    auto known = font_of_.find(c);
    if (known != font_of_.end()) return known->second;
    std::size_t font = families_.size();
    for (std::size_t i = 0; i < probe_fonts_.size(); ++i) {
      if (font_has(measure_, probe_fonts_[i], wchar_t(c))) {
        font = i;
        break;
      }
    }
    if (font == families_.size() && c != 0xfffd) missing_.add(c);
    font_of_[c] = font;
    return font;
  }

  void draw_run(const Glyph* glyphs, std::size_t count, std::size_t font, HFONT handle, int y) {
    const bool missing = font == families_.size();
    std::wstring text;
    std::vector<INT> advances;
    std::vector<int> xs;
    for (std::size_t i = 0; i < count; ++i) {
      char32_t c = missing ? 0xfffd : glyphs[i].code_point;
      xs.push_back(int(std::lround(glyphs[i].x * dpi_x_ / 72 - offset_x_)));
      if (c > 0xffff) {
        c -= 0x10000;
        text += wchar_t(0xd800 + (c >> 10));
        text += wchar_t(0xdc00 + (c & 0x3ff));
        advances.push_back(0);
      } else {
        text += wchar_t(c);
      }
      advances.push_back(0);
    }
    // Each character's advance takes the next one to its own cell.
    const int cell = int(std::lround(advance_ * x_scale_ * dpi_x_ / 72));
    for (std::size_t i = 0, unit = 0; i < count; ++i) {
      unit += (text[unit] >= 0xd800 && text[unit] < 0xdc00) ? 2 : 1;
      advances[unit - 1] = i + 1 < count ? xs[i + 1] - xs[i] : cell;
    }
    HGDIOBJ old = SelectObject(dc_, missing ? fonts_for_type()[0] : handle);
    BOOL drawn = ExtTextOutW(dc_, xs[0], y, 0, nullptr, text.data(), UINT(text.size()),
                             advances.data());
    SelectObject(dc_, old);
    if (!drawn) fail();
  }

  GdiJob job_;
  HDC measure_ = nullptr;
  HDC dc_ = nullptr;
  bool in_document_ = false;
  int dpi_x_ = 72, dpi_y_ = 72, offset_x_ = 0, offset_y_ = 0;
  double advance_ = 0.6, x_scale_ = 10, y_scale_ = 10;
  std::vector<std::string> families_;
  std::vector<HFONT> probe_fonts_;
  std::map<std::tuple<double, double, int>, std::vector<HFONT>> fonts_;
  Style style_;
  std::map<char32_t, std::size_t> font_of_;
  MissingGlyphs missing_;
};

constexpr const char* preferred_families[] = {"Consolas", "Lucida Console", "Courier New",
                                              "DejaVu Sans Mono", "FreeMono"};

}  // namespace

std::unique_ptr<Surface> open_gdi_pages(GdiJob job) {
  return std::make_unique<GdiPages>(std::move(job));
}

std::string default_gdi_font() {
  std::set<std::string> installed = monospaced_families();
  for (const char* family : preferred_families) {
    std::string spelling = installed_spelling(installed, family);
    if (!spelling.empty()) return spelling;
  }
  return installed.empty() ? "" : *installed.begin();
}

void check_gdi_font(const std::string& family) {
  std::set<std::string> installed = monospaced_families();
  if (!installed_spelling(installed, family).empty()) return;
  std::string names;
  for (const std::string& name : installed) names += (names.empty() ? "" : ", ") + name;
  throw RunRefusal{status_cannot_draw,
                   family.empty() ? "no monospaced font is installed"
                                  : "no monospaced font \"" + family +
                                        "\" found (installed monospaced fonts: " + names + ")"};
}

}  // namespace vellumix
