#pragma once

#include <cstdint>

namespace vellumix::syntax {

// What one byte of a listing row is, as the drawn pages show it: each
// class is drawn in a face of its own. `added`, `removed` and `heading`
// are whole lines of a diff (and the section lines of ini and TOML files).
enum class TokenClass : std::uint8_t {
  plain,
  keyword,
  comment,
  string,
  preprocessor,
  number,
  added,
  removed,
  heading
};

// The last enumerator, for checks that a class read back is one of them.
constexpr TokenClass last_token_class = TokenClass::heading;

}  // namespace vellumix::syntax
