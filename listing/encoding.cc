#include "listing/encoding.h"

// Placeholder: filled in with the decoders.
namespace vellumix {
bool is_valid_utf8(std::string_view, bool) { return false; }
Decoded decode_one(std::string_view bytes, Encoding) {
  return Decoded{char32_t(static_cast<unsigned char>(bytes[0])), 1};
}
}  // namespace vellumix
