#include "render/font_set.h"

#include <cairo-ft.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "listing/control_pictures.h"
#include "run/refusal.h"

namespace vellumix {

namespace {

// Outlines as they are: the document scales them, so no hinting anywhere.
cairo_font_options_t* unhinted_options() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  return options;
}

// Opens a font file's face through cairo, at 1000 points per em. Both
// pointers are null when the file cannot be loaded.
void open_face(const std::string& file, int index, cairo_font_face_t*& face,
               cairo_scaled_font_t*& scaled) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, index);
  face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, 1000, 1000);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = unhinted_options();
  scaled = cairo_scaled_font_create(face, &size, &identity, options);
  cairo_font_options_destroy(options);
  bool usable = cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS &&
                cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
  if (usable) {
    usable = cairo_ft_scaled_font_lock_face(scaled) != nullptr;
    cairo_ft_scaled_font_unlock_face(scaled);
  }
  if (!usable) {
    cairo_scaled_font_destroy(scaled);
    cairo_font_face_destroy(face);
    face = nullptr;
    scaled = nullptr;
  }
}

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

}  // namespace

FontChoice find_monospaced_font(std::string_view family) {
  const std::string name(family);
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
    const std::string quoted = "vellumix: no monospaced font \"" + printable(name) + "\" found";
    if (proportional) {
      error = "vellumix: the font \"" + printable(name) + "\" is not monospaced (" +
              monospaced_families() + ")";
    } else if (same_name(reinterpret_cast<const FcChar8*>(default_font_family.data()), name)) {
      error = quoted + ": install the Debian package fonts-dejavu-core, or name another with --font";
    } else {
      error = quoted + " (" + monospaced_families() + ")";
    }
    throw RunRefusal{status_missed, error};
  }

  cairo_font_face_t* face = nullptr;
  cairo_scaled_font_t* scaled = nullptr;
  open_face(choice->file, choice->index, face, scaled);
  if (face == nullptr) {
    throw RunRefusal{status_missed, "vellumix: cannot load the font \"" + printable(name) +
                                        "\" from " + printable(choice->file)};
  }
  cairo_scaled_font_destroy(scaled);
  cairo_font_face_destroy(face);
  return *choice;
}

FontSet::FontSet(const FontChoice& chosen) : family_(chosen.family) {
  cairo_font_face_t* face = nullptr;
  cairo_scaled_font_t* scaled = nullptr;
  open_face(chosen.file, chosen.index, face, scaled);
  if (face == nullptr) {
    throw std::runtime_error("vellumix: cannot load the font \"" + printable(chosen.family) +
                             "\" from " + printable(chosen.file));
  }
  faces_.push_back(Face{chosen.file, chosen.index, face, scaled});
  bmp_.assign(0x10000, GlyphRef{unknown, 0});
}

FontSet::~FontSet() {
  for (Face& face : faces_) {
    if (face.scaled != nullptr) cairo_scaled_font_destroy(face.scaled);
    if (face.face != nullptr) cairo_font_face_destroy(face.face);
  }
  if (sorted_ != nullptr) FcFontSetDestroy(sorted_);
}

GlyphRef FontSet::slow_lookup(char32_t code_point) {
  if (code_point > 0x10ffff) return lookup(replacement_character);
  if (code_point >= bmp_.size()) {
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
  if (code_point < bmp_.size()) {
    bmp_[code_point] = ref;
  } else {
    astral_.emplace(code_point, ref);
  }
  return ref;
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
    const std::uint32_t font = face_for(reinterpret_cast<const char*>(file), index);
    if (const std::uint32_t glyph = glyph_index(font, code_point)) {
      found = GlyphRef{font, glyph};
      return true;
    }
  }
  return false;
}

std::uint32_t FontSet::glyph_index(std::size_t font, char32_t code_point) {
  cairo_scaled_font_t* scaled = faces_[font].scaled;
  if (scaled == nullptr) return 0;
  FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
  if (face == nullptr) return 0;
  const FT_UInt glyph = FT_Get_Char_Index(face, code_point);
  cairo_ft_scaled_font_unlock_face(scaled);
  return glyph;
}

// The face of a file, opened on first use; one that cannot be loaded stays
// in the list without glyphs, so it is tried only once.
std::uint32_t FontSet::face_for(const std::string& file, int index) {
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (faces_[i].index == index && faces_[i].file == file) return static_cast<std::uint32_t>(i);
  }
  Face face{file, index, nullptr, nullptr};
  open_face(file, index, face.face, face.scaled);
  faces_.push_back(face);
  return static_cast<std::uint32_t>(faces_.size() - 1);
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
  constexpr double em = 1000;
  cairo_scaled_font_t* chosen = faces_[0].scaled;
  cairo_font_extents_t font;
  cairo_scaled_font_extents(chosen, &font);
  metrics.advance = font.max_x_advance / em;
  metrics.ascent = font.ascent / em;
  metrics.descent = font.descent / em;

  GlyphRef ref{0, 0};
  if (find(U'M', ref) && ref.font == 0) {
    cairo_glyph_t glyph{ref.glyph, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(chosen, &glyph, 1, &extents);
    if (extents.x_advance > 0) metrics.advance = extents.x_advance / em;
  }
  // The box-drawing glyphs, wherever they are drawn from: rows whose pitch
  // is their height make them join.
  for (const char32_t box : {U'\u2588', U'\u2502'}) {
    if (!find(box, ref)) continue;
    cairo_glyph_t glyph{ref.glyph, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(faces_[ref.font].scaled, &glyph, 1, &extents);
    if (extents.height <= 0) continue;
    metrics.ascent = -extents.y_bearing / em;
    metrics.descent = (extents.height + extents.y_bearing) / em;
    break;
  }
  return metrics;
}

}  // namespace vellumix
