#pragma once

#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace vellumix {

// zlib-format compression (PDF's FlateDecode) by libdeflate, at its
// fastest level: the listing's text compresses well at any level, and time spent
// here is time the whole document waits.
class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // `in` compressed, replacing what `out` held.
  void compress(std::string_view in, std::string& out);
  // `in` compressed, after what `out` holds.
  void compress_after(std::string_view in, std::string& out);

 private:
  libdeflate_compressor* compressor_;
};

}  // namespace vellumix
