#include "render/writer/font_set.h"

#include <time.h>

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <new>
#include <stdexcept>

#include "listing/control_pictures.h"
#include "ports/errors.h"
#include "render/writer/font_memory.h"

namespace vellumix {

namespace {

// Opens a font file's face with FreeType; null when it cannot be loaded
// or has no outlines to embed.
// Whether `size` bytes and a little more can be had now.
bool room_for(std::size_t size) {
  void* room = std::malloc(size + (1u << 20));
  std::free(room);
  return room != nullptr;
}

FT_Face open_face(FT_Library library, const std::string& file, int index) {
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Face(library, file.c_str(), index, &face);
  if (error != 0) {
    // A font file FreeType could not map or read for want of memory is no
    // broken font: the run is out of memory.
    struct stat status;
    if (error == FT_Err_Out_Of_Memory ||
        (::stat(file.c_str(), &status) == 0 && !room_for(std::size_t(status.st_size)))) {
      throw std::bad_alloc();
    }
    return nullptr;
  }
  if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// Whether the face's outlines are CFF: an OpenType font without the
// TrueType outlines of a glyf table.
bool has_cff_outlines(FT_Face face) {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &length) != 0 || length == 0;
}

// A FreeType library for one check.
struct Library {
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle) != 0) throw std::runtime_error("cannot start FreeType");
  }
  ~Library() { FT_Done_FreeType(handle); }
};

bool same_name(const FcChar8* a, const std::string& b) {
  return FcStrCmpIgnoreCase(a, reinterpret_cast<const FcChar8*>(b.c_str())) == 0;
}

bool has_family(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (same_name(name, family)) return true;
  }
  return false;
}

bool is_monospaced(FcPattern* font) {
  int spacing = FC_PROPORTIONAL;
  return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch &&
         spacing == FC_MONO;
}

// A name as the user typed it, safe to show on one line.
std::string printable(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return shown;
}

// The refusal of a chosen font whose CFF outlines a PostScript document,
// whose fonts are Type 42 (TrueType outlines), cannot hold.
RunRefusal cff_refusal(const std::string& family) {
  return RunRefusal{status_cannot_draw,
                    "the font \"" + printable(family) +
                        "\" has CFF outlines, which a PostScript document cannot embed"
                        " (name a TrueType font with --font, or use --format=pdf)"};
}

// A few installed monospaced families, sorted, for the error message.
std::string monospaced_families() {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::vector<std::string> families;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch) {
      families.emplace_back(reinterpret_cast<const char*>(name));
    }
  }
  if (fonts) FcFontSetDestroy(fonts);
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  if (families.empty()) return "no monospaced font is installed";
  constexpr std::size_t shown = 5;
  std::string list = "installed monospaced fonts: ";
  for (std::size_t i = 0; i < families.size() && i < shown; ++i) {
    if (i > 0) list += ", ";
    list += printable(families[i]);
  }
  if (families.size() > shown) list += ", ...";
  return list;
}

// The family's own bold, oblique and bold oblique faces: fontconfig's best
// match for each, taken only when it is the family's, monospaced and has
// the face asked for (FontSet then checks it keeps the regular face's
// cell, so rows in any face line up).
std::array<std::optional<FaceFile>, 3> styled_faces(const std::string& family) {
  std::array<std::optional<FaceFile>, 3> faces;
  struct Want {
    Face face;
    int weight;
    int slant;
  };
  for (const Want want : {Want{Face::bold, FC_WEIGHT_BOLD, FC_SLANT_ROMAN},
                          Want{Face::oblique, FC_WEIGHT_REGULAR, FC_SLANT_OBLIQUE},
                          Want{Face::bold_oblique, FC_WEIGHT_BOLD, FC_SLANT_OBLIQUE}}) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, want.weight);
    FcPatternAddInteger(pattern, FC_SLANT, want.slant);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) continue;
    int weight = 0;
    int slant = 0;
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    const bool bold_enough = want.weight == FC_WEIGHT_REGULAR ? weight < FC_WEIGHT_DEMIBOLD
                                                              : weight >= FC_WEIGHT_DEMIBOLD;
    const bool slanted_enough = want.slant == FC_SLANT_ROMAN ? slant == FC_SLANT_ROMAN
                                                             : slant != FC_SLANT_ROMAN;
    if (has_family(match, family) && is_monospaced(match) && bold_enough && slanted_enough &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      faces[static_cast<std::size_t>(want.face) - 1] =
          FaceFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
  }
  return faces;
}

// fontconfig's answer for the family `name`: its regular face and the
// family's own styled faces. Throws RunRefusal when there is none.
FontChoice fontconfig_choice(const std::string& name) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);

  std::optional<FontChoice> choice;
  bool proportional = false;  // the family is there, but not monospaced
  if (match != nullptr) {
    FcChar8* matched_family = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    proportional = has_family(match, name) && !is_monospaced(match);
    if (has_family(match, name) && is_monospaced(match) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched_family) == FcResultMatch;
           ++i) {
        if (same_name(matched_family, name)) break;
      }
      choice = FontChoice{reinterpret_cast<const char*>(matched_family),
                          reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
  }

  if (!choice) {
    std::string error;
    const std::string quoted = "no monospaced font \"" + printable(name) + "\" found";
    if (proportional) {
      error = "the font \"" + printable(name) + "\" is not monospaced (" +
              monospaced_families() + ")";
    } else if (same_name(reinterpret_cast<const FcChar8*>(default_font_family.data()), name)) {
      error = quoted + ": install the Debian package fonts-dejavu-core, or name another with --font";
    } else {
      error = quoted + " (" + monospaced_families() + ")";
    }
    throw RunRefusal{status_cannot_draw, error};
  }

  choice->faces = styled_faces(choice->family);
  return *choice;
}

}  // namespace

FontChoice find_monospaced_font(std::string_view family) {
  const std::string name(family);
  if (std::optional<FontChoice> remembered = remembered_font(name)) {
    Library library;
    if (FT_Face face = open_face(library.handle, remembered->file, remembered->index)) {
      FT_Done_Face(face);
      return *remembered;
    }
  }
  timespec asked{};
  ::clock_gettime(CLOCK_REALTIME, &asked);
  FontChoice choice = fontconfig_choice(name);
  Library library;
  FT_Face face = open_face(library.handle, choice.file, choice.index);
  if (face == nullptr) {
    throw RunRefusal{status_cannot_draw, "cannot load the font \"" + printable(name) +
                                        "\" from " + printable(choice.file)};
  }
  FT_Done_Face(face);
  remember_font(name, choice, asked);
  return choice;
}

void check_font_format(DocumentFormat format, const FontChoice& font) {
  if (format != DocumentFormat::ps) return;
  Library library;
  FT_Face face = open_face(library.handle, font.file, font.index);
  if (face == nullptr) return;  // the document says it cannot load it
  const bool cff = has_cff_outlines(face);
  FT_Done_Face(face);
  if (cff) throw cff_refusal(font.family);
}

FontSet::FontSet(const FontChoice& chosen, Outlines embeddable)
    : embeddable_(embeddable), family_(chosen.family), faces_(chosen.faces) {
  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("cannot start FreeType");
  FT_Face face = open_face(library_, chosen.file, chosen.index);
  if (face == nullptr) {
    FT_Done_FreeType(library_);
    throw std::runtime_error("cannot load the font \"" + printable(chosen.family) +
                             "\" from " + printable(chosen.file));
  }
  const bool cff = has_cff_outlines(face);
  if (cff && embeddable == Outlines::truetype) {
    FT_Done_Face(face);
    FT_Done_FreeType(library_);
    throw cff_refusal(chosen.family);
  }
  fonts_.push_back(Font{chosen.file, chosen.index, face, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                        (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0, cff});
}

std::string_view FontSet::bytes(std::uint32_t font) const {
  const FT_Face face = fonts_[font].face;
  if (face == nullptr || face->stream == nullptr || face->stream->base == nullptr) return {};
  return std::string_view(reinterpret_cast<const char*>(face->stream->base), face->stream->size);
}

FontSet::~FontSet() {
  for (Font& font : fonts_) {
    if (font.face != nullptr) FT_Done_Face(font.face);
  }
  if (sorted_ != nullptr) FcFontSetDestroy(sorted_);
  FT_Done_FreeType(library_);
}

GlyphRef FontSet::slow_lookup(char32_t code_point) {
  if (code_point > 0x10ffff) return lookup(replacement_character);
  if (code_point >= 0x10000) {
    const auto known = astral_.find(code_point);
    if (known != astral_.end()) return known->second;
  }
  // A control code as its picture and a hidden character as its mark,
  // each looked up (and found missing) as itself; a C1 control and a
  // surrogate, which no font draws, as U+FFFD.
  const char32_t drawn = drawn_character(code_point);
  const bool drawable = (drawn != replacement_character || code_point == replacement_character) &&
                        !(code_point >= 0xd800 && code_point < 0xe000);
  GlyphRef ref{0, 0};  // the chosen font's missing-glyph box, when not even U+FFFD exists
  if (drawable && drawn != code_point) {
    ref = lookup(drawn);
  } else if (!(drawable && find(code_point, ref)) && code_point != replacement_character) {
    if (drawable) missing_.add(code_point);
    ref = lookup(replacement_character);
  }
  if (code_point < 0x10000) {
    std::unique_ptr<GlyphRef[]>& block = bmp_[code_point >> 8];
    if (block == nullptr) {
      block = std::make_unique<GlyphRef[]>(256);
      std::fill_n(block.get(), 256, GlyphRef{unknown, 0});
    }
    block[code_point & 0xff] = ref;
  } else {
    astral_.emplace(code_point, ref);
  }
  return ref;
}

GlyphRef FontSet::lookup(char32_t code_point, Face face) {
  if (face == Face::regular) return lookup(code_point);
  if (!styled_ready_) find_styled_faces();
  const std::size_t style = static_cast<std::size_t>(face);
  const std::uint32_t font = styled_[style];
  if (font == 0) return lookup(code_point);
  if (code_point < 0x10000) {
    // The glyph + 1 in the face's font, 1 when it has none, 0 not yet looked up.
    std::unique_ptr<std::uint32_t[]>& block = styled_glyphs_[style][code_point >> 8];
    if (block == nullptr) block = std::make_unique<std::uint32_t[]>(256);
    std::uint32_t& known = block[code_point & 0xff];
    if (known == 0) {
      const char32_t drawn = drawn_character(code_point);
      known = (drawn == code_point ? glyph_index(font, code_point) : 0) + 1;
    }
    if (known > 1) return GlyphRef{font, known - 1};
    return lookup(code_point);
  }
  const char32_t drawn = drawn_character(code_point);
  if (drawn == code_point) {
    if (const std::uint32_t glyph = glyph_index(font, code_point)) return GlyphRef{font, glyph};
  }
  return lookup(code_point);
}

FontSet::Synthetic FontSet::synthetic(std::uint32_t font, Face face) const {
  const bool bold = face == Face::bold || face == Face::bold_oblique;
  const bool oblique = face == Face::oblique || face == Face::bold_oblique;
  return Synthetic{bold && !fonts_[font].bold, oblique && !fonts_[font].oblique};
}

// The family's own bold, oblique and bold oblique faces, as fontconfig
// found them, each taken when it keeps the regular face's cell.
void FontSet::find_styled_faces() {
  styled_ready_ = true;
  const double cell = advance(0, glyph_index(0, U'M'));
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (!faces_[i]) continue;
    const Face face = static_cast<Face>(i + 1);
    const std::uint32_t font = font_for(faces_[i]->file, faces_[i]->index);
    const std::uint32_t m = glyph_index(font, U'M');
    if (font != 0 && m != 0 && std::abs(advance(font, m) - cell) < 1e-3) {
      fonts_[font].bold = face != Face::oblique;
      fonts_[font].oblique = face != Face::bold;
      styled_[static_cast<std::size_t>(face)] = font;
    }
  }
}

bool FontSet::find(char32_t code_point, GlyphRef& found) {
  if (const std::uint32_t glyph = glyph_index(0, code_point)) {
    found = GlyphRef{0, glyph};
    return true;
  }
  if (!candidates_ready_) sort_candidates();
  for (FcPattern* candidate : candidates_) {
    FcCharSet* charset = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch ||
        !FcCharSetHasChar(charset, code_point) ||
        FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) {
      continue;
    }
    FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
    const std::uint32_t font = font_for(reinterpret_cast<const char*>(file), index);
    if (const std::uint32_t glyph = glyph_index(font, code_point)) {
      found = GlyphRef{font, glyph};
      return true;
    }
  }
  return false;
}

std::uint32_t FontSet::glyph_index(std::size_t font, char32_t code_point) const {
  FT_Face face = fonts_[font].face;
  return face == nullptr ? 0 : FT_Get_Char_Index(face, code_point);
}

double FontSet::advance(std::uint32_t font, std::uint32_t glyph) const {
  FT_Face face = fonts_[font].face;
  FT_Fixed units = 0;
  if (face == nullptr || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &units) != 0) return 0;
  return double(units) / face->units_per_EM;
}

// The font of a file, opened on first use; one that cannot be loaded, or
// whose outlines the document cannot embed, stays in the list without
// glyphs, so it is tried only once.
std::uint32_t FontSet::font_for(const std::string& file, int index) {
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i].index == index && fonts_[i].file == file) return static_cast<std::uint32_t>(i);
  }
  FT_Face face = open_face(library_, file, index);
  const bool cff = face != nullptr && has_cff_outlines(face);
  if (cff && embeddable_ == Outlines::truetype) {
    FT_Done_Face(face);
    face = nullptr;
  }
  const bool bold = face != nullptr && (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  const bool oblique = face != nullptr && (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  fonts_.push_back(Font{file, index, face, bold, oblique, cff});
  return static_cast<std::uint32_t>(fonts_.size() - 1);
}

void FontSet::sort_candidates() {
  candidates_ready_ = true;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family_.c_str()));
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  sorted_ = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (sorted_ == nullptr) return;
  // Monospaced outline fonts first, then other outline fonts, then bitmap
  // and colour fonts; fontconfig's order within each.
  auto rank = [](FcPattern* font) {
    FcBool outline = FcTrue;
    FcBool color = FcFalse;
    FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
    FcPatternGetBool(font, FC_COLOR, 0, &color);
    if (!outline || color) return 2;
    return is_monospaced(font) ? 0 : 1;
  };
  candidates_.assign(sorted_->fonts, sorted_->fonts + sorted_->nfont);
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [&](FcPattern* a, FcPattern* b) { return rank(a) < rank(b); });
}

FontMetrics FontSet::metrics() {
  FontMetrics metrics;
  FT_Face chosen = fonts_[0].face;
  const double em = chosen->units_per_EM;
  metrics.ascent = chosen->ascender / em;
  metrics.descent = -chosen->descender / em;
  metrics.advance = chosen->max_advance_width / em;
  GlyphRef ref{0, 0};
  if (find(U'M', ref) && ref.font == 0) {
    const double m = advance(0, ref.glyph);
    if (m > 0) metrics.advance = m;
  }
  // The box-drawing glyphs, wherever they are drawn from: rows whose pitch
  // is their height make them join.
  for (const char32_t box : {U'\u2588', U'\u2502'}) {
    if (!find(box, ref)) continue;
    FT_Face face = fonts_[ref.font].face;
    if (FT_Load_Glyph(face, ref.glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
    const FT_Glyph_Metrics& glyph = face->glyph->metrics;
    if (glyph.height <= 0) continue;
    metrics.ascent = double(glyph.horiBearingY) / face->units_per_EM;
    metrics.descent = double(glyph.height - glyph.horiBearingY) / face->units_per_EM;
    break;
  }
  return metrics;
}

}  // namespace vellumix
