#include "modules/posix/editorconfig_tab_width.h"

#include <editorconfig/editorconfig.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace vellumix {

namespace {

// A width of 1..32 written as digits alone.
std::optional<int> width_of(const char* value) {
  const std::size_t length = std::strlen(value);
  if (length == 0 || length > 2) return std::nullopt;
  int width = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (value[i] < '0' || value[i] > '9') return std::nullopt;
    width = width * 10 + (value[i] - '0');
  }
  if (width < 1 || width > 32) return std::nullopt;
  return width;
}

// Owns a libeditorconfig handle.
class Handle {
 public:
  Handle() : handle_(editorconfig_handle_init()) {}
  ~Handle() {
    if (handle_) editorconfig_handle_destroy(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  editorconfig_handle get() const { return handle_; }

 private:
  editorconfig_handle handle_;
};

}  // namespace

std::optional<int> editorconfig_tab_width(const std::string& path) {
  std::error_code failed;
  const std::filesystem::path full = std::filesystem::absolute(path, failed);
  if (failed) return std::nullopt;
  Handle handle;
  if (!handle.get()) return std::nullopt;
  // A file that cannot be read or parsed sets nothing (and says nothing:
  // the listing is still drawn, at the extension's tabs).
  if (editorconfig_parse(full.lexically_normal().c_str(), handle.get()) != 0) return std::nullopt;
  std::optional<int> tab_width;
  std::optional<int> indent_size;
  const int count = editorconfig_handle_get_name_value_count(handle.get());
  for (int i = 0; i < count; ++i) {
    const char* name = nullptr;
    const char* value = nullptr;
    editorconfig_handle_get_name_value(handle.get(), i, &name, &value);
    if (!name || !value) continue;
    if (std::strcmp(name, "tab_width") == 0) tab_width = width_of(value);
    if (std::strcmp(name, "indent_size") == 0) indent_size = width_of(value);
  }
  return tab_width ? tab_width : indent_size;
}

}  // namespace vellumix
