#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pages/missing_glyphs.h"
#include "pages/surface.h"
#include "render/cairo_document.h"

namespace vellumix {

// Where a code point is drawn from: a face of the FontSet and a glyph in it.
struct GlyphRef {
  std::uint32_t font;
  std::uint32_t glyph;
};

// The chosen font and the installed fonts that stand in for it, as cairo
// font faces, with every code point's glyph looked up once. A control code
// is looked up as its picture, a bidirectional control or invisible
// character as its mark (listing/control_pictures.h); a character no font
// has, and one no font can draw (a C1 control, a surrogate), as U+FFFD.
class FontSet {
 public:
  // Throws std::runtime_error when the chosen font cannot be loaded.
  explicit FontSet(const FontChoice& chosen);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  GlyphRef lookup(char32_t code_point) {
    if (code_point < bmp_.size()) {
      const GlyphRef known = bmp_[code_point];
      if (known.font != unknown) return known;
    }
    return slow_lookup(code_point);
  }

  std::size_t size() const { return faces_.size(); }
  cairo_font_face_t* face(std::size_t font) const { return faces_[font].face; }

  // The chosen font's cell and box-drawing glyph sizes.
  FontMetrics metrics();

  // The characters looked up so far that no font has (pictures and marks
  // as themselves), each once.
  const MissingGlyphs& missing() const { return missing_; }

 private:
  static constexpr std::uint32_t unknown = 0xffffffffu;

  struct Face {
    std::string file;
    int index;
    cairo_font_face_t* face;
    cairo_scaled_font_t* scaled;  // at 1000 points per em, for glyph ids and extents
  };

  GlyphRef slow_lookup(char32_t code_point);
  bool find(char32_t code_point, GlyphRef& found);
  std::uint32_t glyph_index(std::size_t font, char32_t code_point);
  std::uint32_t face_for(const std::string& file, int index);
  void sort_candidates();

  std::vector<Face> faces_;
  std::vector<GlyphRef> bmp_;
  std::unordered_map<char32_t, GlyphRef> astral_;
  FcFontSet* sorted_ = nullptr;  // every installed font, closest first
  std::vector<FcPattern*> candidates_;  // those of sorted_ worth trying, monospaced first
  bool candidates_ready_ = false;
  std::string family_;
  MissingGlyphs missing_;
};

}  // namespace vellumix
