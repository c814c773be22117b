#pragma once

#include <cstddef>
#include <cstdint>

namespace vellumix {

// The object numbers of a PDF this program writes that are fixed before
// its first sheet; the rest are given out as they are needed.
inline constexpr std::uint32_t catalog_object = 1;
inline constexpr std::uint32_t pages_object = 2;
inline constexpr std::uint32_t resources_object = 3;
inline constexpr std::uint32_t form_resources_object = 4;  // the fonts alone, for the forms
// The forms of rows repeated from sheet to sheet (see pdf_forms.h).
inline constexpr std::uint32_t first_form_object = 5;
inline constexpr std::size_t form_limit = 64;
// The fold mark's forms, one a size of type (see pdf_marks.h).
inline constexpr std::uint32_t first_mark_object = first_form_object + form_limit;
inline constexpr std::size_t mark_form_limit = 4;
// The link arrays (/Annots) of the sheets that have links, the contents
// sheets: each array written at the end, when every sheet a link points
// at is known.
inline constexpr std::uint32_t first_links_object = first_mark_object + mark_form_limit;
inline constexpr std::size_t links_limit = 16;
inline constexpr std::uint32_t first_free_object = first_links_object + links_limit;

}  // namespace vellumix
