#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ports/missing_glyphs.h"
#include "ports/surface.h"
#include "render/document_writer.h"

namespace vellumix {

// Where a code point is drawn from: a font of the FontSet and a glyph in it.
struct GlyphRef {
  std::uint32_t font;
  std::uint32_t glyph;
};

// The chosen family's faces and the installed fonts that stand in for
// them, opened with FreeType, with every code point's glyph looked up once
// a face. A control code is looked up as its picture, a bidirectional
// control or invisible character as its mark (listing/control_pictures.h);
// a character no font has, and one no font can draw (a C1 control, a
// surrogate), as U+FFFD.
//
// Font 0 is the chosen regular face. The bold, oblique and bold oblique
// faces are the family's own where it has them (monospaced, with the
// regular face's advance); a face it lacks is the regular one, and
// synthetic() says what the drawing must make of it. A character a styled
// face lacks comes from the regular face's lookup.
class FontSet {
 public:
  // The outlines a document can embed: any an OpenType font has (TrueType
  // or CFF), or TrueType only (a PostScript Type 42 font). A font of other
  // outlines is not taken: the chosen one is refused, one found for a
  // missing character left out.
  enum class Outlines { any, truetype };

  // Throws std::runtime_error when the chosen font cannot be loaded, and
  // RunRefusal (see check_outlines) when its outlines are not embeddable.
  explicit FontSet(const FontChoice& chosen, Outlines embeddable = Outlines::any);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  GlyphRef lookup(char32_t code_point) {
    if (code_point < 0x10000) {
      if (const GlyphRef* block = bmp_[code_point >> 8].get()) {
        const GlyphRef known = block[code_point & 0xff];
        if (known.font != unknown) return known;
      }
    }
    return slow_lookup(code_point);
  }
  GlyphRef lookup(char32_t code_point, Face face);

  // What a glyph of `font` drawn in `face` needs made: bold strokes where
  // the font is not bold, a slant where it is not slanted.
  struct Synthetic {
    bool bold = false;
    bool oblique = false;
  };
  Synthetic synthetic(std::uint32_t font, Face face) const;

  std::size_t size() const { return fonts_.size(); }
  const std::string& file(std::uint32_t font) const { return fonts_[font].file; }
  int index(std::uint32_t font) const { return fonts_[font].index; }
  // Whether the font's outlines are CFF (an OpenType font with no glyf
  // table) rather than TrueType.
  bool cff(std::uint32_t font) const { return fonts_[font].cff; }
  // The font's FreeType face, for its facts; never null for a font that
  // a lookup returned.
  FT_Face face(std::uint32_t font) const { return fonts_[font].face; }
  // The font file's bytes where FreeType holds them in memory (its
  // mapping of the file), to be read there rather than mapped again;
  // empty when it reads the file as it goes.
  std::string_view bytes(std::uint32_t font) const;
  // The glyph's advance in ems.
  double advance(std::uint32_t font, std::uint32_t glyph) const;

  // The chosen font's cell and box-drawing glyph sizes.
  FontMetrics metrics();

  // The characters looked up so far that no font has (pictures and marks
  // as themselves), each once.
  const MissingGlyphs& missing() const { return missing_; }

 private:
  static constexpr std::uint32_t unknown = 0xffffffffu;

  struct Font {
    std::string file;
    int index;
    FT_Face face;  // null when the file cannot be loaded
    bool bold;
    bool oblique;
    bool cff = false;
  };

  GlyphRef slow_lookup(char32_t code_point);
  bool find(char32_t code_point, GlyphRef& found);
  std::uint32_t glyph_index(std::size_t font, char32_t code_point) const;
  std::uint32_t font_for(const std::string& file, int index);
  void sort_candidates();
  void find_styled_faces();

  FT_Library library_ = nullptr;
  Outlines embeddable_;
  std::vector<Font> fonts_;
  // The Basic Multilingual Plane's lookups in blocks of 256 code points,
  // each made when a code point of it is first looked up: a listing meets
  // a few blocks, and a whole plane would be half a megabyte written.
  std::array<std::unique_ptr<GlyphRef[]>, 256> bmp_;
  std::unordered_map<char32_t, GlyphRef> astral_;
  // The font of each face (0 where the family has none of its own) and
  // the glyphs looked up in it, in blocks as bmp_: the code point's glyph + 1, 0 when unknown.
  std::array<std::uint32_t, 4> styled_{};
  std::array<std::array<std::unique_ptr<std::uint32_t[]>, 256>, 4> styled_glyphs_;
  bool styled_ready_ = false;
  FcFontSet* sorted_ = nullptr;  // every installed font, closest first
  std::vector<FcPattern*> candidates_;  // those of sorted_ worth trying, monospaced first
  bool candidates_ready_ = false;
  std::string family_;
  std::array<std::optional<FaceFile>, 3> faces_;  // as fontconfig found them
  MissingGlyphs missing_;
};

}  // namespace vellumix
