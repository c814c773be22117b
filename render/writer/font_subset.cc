#include "render/writer/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>

namespace vellumix {

namespace {

template <typename T, void (*destroy)(T*)>
struct Deleter {
  void operator()(T* p) const { destroy(p); }
};
using Blob = std::unique_ptr<hb_blob_t, Deleter<hb_blob_t, hb_blob_destroy>>;
using HbFace = std::unique_ptr<hb_face_t, Deleter<hb_face_t, hb_face_destroy>>;
using Input = std::unique_ptr<hb_subset_input_t, Deleter<hb_subset_input_t, hb_subset_input_destroy>>;
using Plan = std::unique_ptr<hb_subset_plan_t, Deleter<hb_subset_plan_t, hb_subset_plan_destroy>>;

// Tables a document's font has no use for: layout, vertical metrics kept
// apart, device hints and signatures.
constexpr const char* dropped_tables[] = {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern",
                                          "DSIG", "morx", "mort", "feat", "vhea", "vmtx", "VORG",
                                          "hdmx", "LTSH", "VDMX", "gasp", "cmap", "FFTM", "PCLT"};

// The font's tables but its character map. A document maps its codes to
// glyphs itself and keeps no character map, yet given one the subsetter
// reads all of it, every character to its glyph, to find the characters of
// the glyphs asked: nine tenths of its time on a short document's font.
// Without it the subset is the same but for the few fields of the OS/2
// table that tell which characters the font has: none, as it has no map.
hb_blob_t* table_but_cmap(hb_face_t*, hb_tag_t tag, void* source) {
  if (tag == HB_TAG('c', 'm', 'a', 'p')) return hb_blob_get_empty();
  return hb_face_reference_table(static_cast<hb_face_t*>(source), tag);
}

void destroy_face(void* face) { hb_face_destroy(static_cast<hb_face_t*>(face)); }

}  // namespace

FontSubset subset_font(const std::string& file, int index, const std::vector<std::uint32_t>& glyphs,
                       std::string_view bytes) {
  auto fail = [&](const char* what) {
    return std::runtime_error("cannot " + std::string(what) + " the font " + file);
  };
  errno = 0;
  Blob blob(bytes.empty() ? hb_blob_create_from_file_or_fail(file.c_str())
                          : hb_blob_create_or_fail(bytes.data(), static_cast<unsigned>(bytes.size()),
                                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  // No room to map or read the file is running out of memory, not a font
  // that cannot be read.
  if (!blob && errno == ENOMEM) throw std::bad_alloc();
  if (!blob) throw fail("read");
  hb_face_t* file_face = hb_face_create(blob.get(), static_cast<unsigned>(index));
  HbFace face(hb_face_create_for_tables(table_but_cmap, file_face, destroy_face));
  Input input(hb_subset_input_create_or_fail());
  if (face.get() == hb_face_get_empty() || !input) throw std::bad_alloc();
  hb_set_t* kept = hb_subset_input_glyph_set(input.get());
  for (const std::uint32_t glyph : glyphs) hb_set_add(kept, glyph);
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : dropped_tables) hb_set_add(drop, hb_tag_from_string(tag, 4));
  Plan plan(hb_subset_plan_create_or_fail(face.get(), input.get()));
  if (!plan) throw fail("subset");
  HbFace subset(hb_subset_plan_execute_or_fail(plan.get()));
  if (!subset) throw fail("subset");
  Blob out(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(out.get(), &length);
  if (data == nullptr || length == 0) throw fail("subset");

  FontSubset result;
  result.data.assign(data, length);
  Blob cff(hb_face_reference_table(subset.get(), HB_TAG('C', 'F', 'F', ' ')));
  unsigned cff_length = 0;
  const char* cff_data = hb_blob_get_data(cff.get(), &cff_length);
  if (cff_data != nullptr && cff_length > 0) result.cff.assign(cff_data, cff_length);
  const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
  result.new_glyph.reserve(glyphs.size());
  for (const std::uint32_t glyph : glyphs) {
    const hb_codepoint_t mapped = hb_map_get(mapping, glyph);
    result.new_glyph.push_back(mapped == HB_MAP_VALUE_INVALID ? 0 : static_cast<std::uint16_t>(mapped));
  }
  return result;
}

}  // namespace vellumix
