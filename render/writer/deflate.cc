#include "render/writer/deflate.h"

#include <libdeflate.h>

#include <new>

namespace vellumix {

namespace {
// libdeflate's levels run from 1 to 12. On a listing's pages the fastest
// is within a few hundredths of the size of the middle ones, and the time
// spent here is time the whole document waits.
constexpr int level = 1;
}  // namespace

Deflater::Deflater() : compressor_(libdeflate_alloc_compressor(level)) {
  if (compressor_ == nullptr) throw std::bad_alloc();
}

Deflater::~Deflater() { libdeflate_free_compressor(compressor_); }

void Deflater::compress(std::string_view in, std::string& out) {
  out.clear();
  compress_after(in, out);
}

void Deflater::compress_after(std::string_view in, std::string& out) {
  const std::size_t start = out.size();
  const std::size_t room = libdeflate_zlib_compress_bound(compressor_, in.size());
  out.resize(start + room);
  const std::size_t size = libdeflate_zlib_compress(compressor_, in.data(), in.size(), &out[start], room);
  if (size == 0) throw std::bad_alloc();  // cannot happen with the bound's room
  out.resize(start + size);
}

}  // namespace vellumix
