#include "printers/temporary_name.h"

namespace vellumix {

namespace {

constexpr std::string_view letters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
static_assert(letters.size() == 64, "six bits a letter");

constexpr std::size_t longest_name = 255;  // NAME_MAX on the systems we run on

bool continues_utf8(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool is_temporary_name_of(std::string_view path, std::string_view name, std::size_t random_count) {
  const std::string made = temporary_name_beside(path, std::string(random_count, '\0'));
  const std::size_t slash = made.rfind('/');
  const std::string_view pattern =
      std::string_view(made).substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t fixed = pattern.size() - random_count;
  if (name.size() != pattern.size() || name.substr(0, fixed) != pattern.substr(0, fixed)) {
    return false;
  }
  return name.substr(fixed).find_first_not_of(letters) == std::string_view::npos;
}

std::string temporary_name_beside(std::string_view path, std::string_view random_bytes) {
  std::size_t slash = path.rfind('/');
  std::string_view directory = slash == std::string_view::npos ? "" : path.substr(0, slash + 1);
  std::string_view last = path.substr(directory.size());
  std::size_t room = longest_name - 2 - random_bytes.size();
  if (last.size() > room) {
    while (room > 0 && continues_utf8(last[room])) --room;
    last = last.substr(0, room);
  }
  std::string name(directory);
  name += '.';
  name += last;
  name += '.';
  for (char byte : random_bytes) name += letters[static_cast<unsigned char>(byte) & 63];
  return name;
}

}  // namespace vellumix
