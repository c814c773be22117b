#pragma once

#include <string>
#include <string_view>

namespace vellumix {

// The name of a temporary file beside `path`, in the same directory: "."
// and the last part of `path`, then "." and one letter, digit, "-" or "_"
// for each of `random_bytes` (six bits of each), e.g. "out/.m.pdf.q3ZK8a0xWb1T"
// for "out/m.pdf". A dot-name, so that listings and wildcards pass it by.
// A last part too long for the whole to fit a file name of 255 bytes is
// cut, between UTF-8 characters. `path` names a file: it does not end in "/".
std::string temporary_name_beside(std::string_view path, std::string_view random_bytes);

// True when `name`, the last part of a name in the directory of `path`, is
// one temporary_name_beside makes for `path` from `random_count` bytes.
bool is_temporary_name_of(std::string_view path, std::string_view name, std::size_t random_count);

}  // namespace vellumix
