#include "render/deflate.h"

#include <libdeflate.h>

#include <new>

namespace vellumix {

namespace {
// libdeflate's levels run from 1 to 12; 6 is as fast as the lower ones
// on a listing's small pages (each sheet is a stream of its own) and
// makes them smaller; the levels above it are slower for little more.
constexpr int level = 6;
}  // namespace

Deflater::Deflater() : compressor_(libdeflate_alloc_compressor(level)) {
  if (compressor_ == nullptr) throw std::bad_alloc();
}

Deflater::~Deflater() { libdeflate_free_compressor(compressor_); }

void Deflater::compress(std::string_view in, std::string& out) {
  out.resize(libdeflate_zlib_compress_bound(compressor_, in.size()));
  const std::size_t size =
      libdeflate_zlib_compress(compressor_, in.data(), in.size(), out.data(), out.size());
  if (size == 0) throw std::bad_alloc();  // cannot happen with the bound's room
  out.resize(size);
}

}  // namespace vellumix
