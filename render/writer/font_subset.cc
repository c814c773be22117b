#include "render/writer/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <new>
#include <stdexcept>

#include "render/writer/glyf_subset.h"

namespace vellumix {

namespace {

// The subsetter library's functions. It is loaded the first time a font of
// a kind the writer does not subset itself (CFF outlines) is met, and stays
// loaded: a run in TrueType fonts never maps HarfBuzz and the libraries it
// links (GLib, Graphite), a good part of a short run's start.
struct HarfBuzz {
  decltype(&hb_blob_create_from_file_or_fail) blob_create_from_file_or_fail;
  decltype(&hb_blob_create_or_fail) blob_create_or_fail;
  decltype(&hb_blob_destroy) blob_destroy;
  decltype(&hb_blob_get_data) blob_get_data;
  decltype(&hb_face_create) face_create;
  decltype(&hb_face_destroy) face_destroy;
  decltype(&hb_face_reference_blob) face_reference_blob;
  decltype(&hb_set_add) set_add;
  decltype(&hb_tag_from_string) tag_from_string;
  decltype(&hb_map_get) map_get;
  decltype(&hb_subset_input_create_or_fail) input_create_or_fail;
  decltype(&hb_subset_input_destroy) input_destroy;
  decltype(&hb_subset_input_glyph_set) input_glyph_set;
  decltype(&hb_subset_input_set_flags) input_set_flags;
  decltype(&hb_subset_input_set) input_set;
  decltype(&hb_subset_plan_create_or_fail) plan_create_or_fail;
  decltype(&hb_subset_plan_destroy) plan_destroy;
  decltype(&hb_subset_plan_execute_or_fail) plan_execute_or_fail;
  decltype(&hb_subset_plan_old_to_new_glyph_mapping) plan_old_to_new_glyph_mapping;
};

// The soname Debian's libharfbuzz-subset0 installs.
constexpr char harfbuzz_library[] = "libharfbuzz-subset.so.0";

template <typename Function>
bool bind(void* library, const char* name, Function& function) {
  void* address = ::dlsym(library, name);
  static_assert(sizeof function == sizeof address, "a function pointer as dlsym gives it");
  std::memcpy(&function, &address, sizeof function);
  return address != nullptr;
}

// The library's functions, or a runtime_error saying why it cannot be had.
HarfBuzz load_harfbuzz(const std::string& file) {
  void* library = ::dlopen(harfbuzz_library, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    throw std::runtime_error("cannot subset the font " + file + ": " + (why ? why : harfbuzz_library));
  }
  HarfBuzz hb{};
  const bool all =
      bind(library, "hb_blob_create_from_file_or_fail", hb.blob_create_from_file_or_fail) &&
      bind(library, "hb_blob_create_or_fail", hb.blob_create_or_fail) &&
      bind(library, "hb_blob_destroy", hb.blob_destroy) &&
      bind(library, "hb_blob_get_data", hb.blob_get_data) &&
      bind(library, "hb_face_create", hb.face_create) &&
      bind(library, "hb_face_destroy", hb.face_destroy) &&
      bind(library, "hb_face_reference_blob", hb.face_reference_blob) &&
      bind(library, "hb_set_add", hb.set_add) &&
      bind(library, "hb_tag_from_string", hb.tag_from_string) &&
      bind(library, "hb_map_get", hb.map_get) &&
      bind(library, "hb_subset_input_create_or_fail", hb.input_create_or_fail) &&
      bind(library, "hb_subset_input_destroy", hb.input_destroy) &&
      bind(library, "hb_subset_input_glyph_set", hb.input_glyph_set) &&
      bind(library, "hb_subset_input_set_flags", hb.input_set_flags) &&
      bind(library, "hb_subset_input_set", hb.input_set) &&
      bind(library, "hb_subset_plan_create_or_fail", hb.plan_create_or_fail) &&
      bind(library, "hb_subset_plan_destroy", hb.plan_destroy) &&
      bind(library, "hb_subset_plan_execute_or_fail", hb.plan_execute_or_fail) &&
      bind(library, "hb_subset_plan_old_to_new_glyph_mapping", hb.plan_old_to_new_glyph_mapping);
  if (!all) throw std::runtime_error("cannot subset the font " + file + ": " + harfbuzz_library + " lacks a function");
  return hb;
}

// Owns what one of the library's create functions gave.
template <typename T>
class Owned {
 public:
  Owned(T* p, void (*destroy)(T*)) : p_(p), destroy_(destroy) {}
  ~Owned() {
    if (p_ != nullptr) destroy_(p_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_;
  void (*destroy_)(T*);
};

// Tables a document's font has no use for: layout, vertical metrics kept
// apart, device hints and signatures.
constexpr const char* dropped_tables[] = {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern",
                                          "DSIG", "morx", "mort", "feat", "vhea", "vmtx", "VORG",
                                          "hdmx", "LTSH", "VDMX", "gasp", "cmap", "FFTM", "PCLT"};

}  // namespace

FontSubset subset_font(const std::string& file, int index, const std::vector<std::uint32_t>& glyphs,
                       std::string_view bytes) {
  auto fail = [&](const char* what) {
    return std::runtime_error("cannot " + std::string(what) + " the font " + file);
  };
  // The file's bytes, read here when FreeType does not hold them.
  std::string read;
  if (bytes.empty()) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      read.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!in.bad()) bytes = read;
    }
  }
  // A TrueType font with outlines is subset here, without the subsetter
  // library's code (a megabyte of it in memory once it runs).
  if (!bytes.empty()) {
    if (std::optional<FontSubset> subset = subset_glyf_font(bytes, index, glyphs)) return std::move(*subset);
  }
  const HarfBuzz hb = load_harfbuzz(file);
  errno = 0;
  Owned<hb_blob_t> blob(bytes.empty() ? hb.blob_create_from_file_or_fail(file.c_str())
                                      : hb.blob_create_or_fail(bytes.data(),
                                                               static_cast<unsigned>(bytes.size()),
                                                               HB_MEMORY_MODE_READONLY, nullptr, nullptr),
                        hb.blob_destroy);
  // No room to map or read the file is running out of memory, not a font
  // that cannot be read.
  if (!blob && errno == ENOMEM) throw std::bad_alloc();
  if (!blob) throw fail("read");
  Owned<hb_face_t> face(hb.face_create(blob.get(), static_cast<unsigned>(index)), hb.face_destroy);
  Owned<hb_subset_input_t> input(hb.input_create_or_fail(), hb.input_destroy);
  if (!face || !input) throw std::bad_alloc();
  hb_set_t* kept = hb.input_glyph_set(input.get());
  for (const std::uint32_t glyph : glyphs) hb.set_add(kept, glyph);
  hb.input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_set_t* drop = hb.input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : dropped_tables) hb.set_add(drop, hb.tag_from_string(tag, 4));
  Owned<hb_subset_plan_t> plan(hb.plan_create_or_fail(face.get(), input.get()), hb.plan_destroy);
  if (!plan) throw fail("subset");
  Owned<hb_face_t> subset(hb.plan_execute_or_fail(plan.get()), hb.face_destroy);
  if (!subset) throw fail("subset");
  Owned<hb_blob_t> out(hb.face_reference_blob(subset.get()), hb.blob_destroy);
  unsigned length = 0;
  const char* data = hb.blob_get_data(out.get(), &length);
  if (data == nullptr || length == 0) throw fail("subset");

  FontSubset result;
  result.data.assign(data, length);
  const hb_map_t* mapping = hb.plan_old_to_new_glyph_mapping(plan.get());
  result.new_glyph.reserve(glyphs.size());
  for (const std::uint32_t glyph : glyphs) {
    const hb_codepoint_t mapped = hb.map_get(mapping, glyph);
    result.new_glyph.push_back(mapped == HB_MAP_VALUE_INVALID ? 0 : static_cast<std::uint16_t>(mapped));
  }
  return result;
}

}  // namespace vellumix
