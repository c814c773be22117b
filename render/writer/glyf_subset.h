#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "render/writer/font_subset.h"

namespace vellumix {

// The subset of a TrueType font with glyph outlines (a glyf table), made
// here as HarfBuzz's subsetter would make it for a document: glyph 0, the
// glyphs asked and the glyphs their composites are made of, renumbered in
// their order, without hinting (no instructions, no cvt, fpgm or prep),
// without layout or character map tables, every glyph its own horizontal
// metrics. `font` is the whole file, `index` the face in a collection.
// Nothing when the font is of another kind (CFF outlines, variations) or
// is not laid out as this expects: the caller subsets it another way.
std::optional<FontSubset> subset_glyf_font(std::string_view font, int index,
                                           const std::vector<std::uint32_t>& glyphs);

}  // namespace vellumix
