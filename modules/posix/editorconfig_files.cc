#include "modules/posix/editorconfig_files.h"

#include <editorconfig/editorconfig.h>

#include <cstring>
#include <system_error>
#include <utility>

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

bool EditorConfigFiles::any_from(const std::filesystem::path& directory) {
  const auto known = any_from_.find(directory.native());
  if (known != any_from_.end()) return known->second;
  // A file that cannot be looked at (a directory that may not be searched)
  // cannot be read by the library either.
  std::error_code failed;
  bool any = std::filesystem::exists(directory / ".editorconfig", failed);
  if (!any && directory.has_relative_path()) any = any_from(directory.parent_path());
  any_from_.emplace(directory.native(), any);
  return any;
}

std::optional<int> EditorConfigFiles::tab_width(const std::string& path) {
  const std::filesystem::path given(path);
  if (!given.is_absolute() && !working_directory_) {
    std::error_code failed;
    std::filesystem::path here = std::filesystem::current_path(failed);
    if (failed) return std::nullopt;
    working_directory_ = std::move(here);
  }
  const std::filesystem::path full =
      (given.is_absolute() ? given : *working_directory_ / given).lexically_normal();
  if (!any_from(full.parent_path())) return std::nullopt;
  Handle handle;
  if (!handle.get()) return std::nullopt;
  // A file that cannot be read or parsed sets nothing (and says nothing:
  // the listing is still drawn, at the extension's tabs).
  if (editorconfig_parse(full.c_str(), handle.get()) != 0) return std::nullopt;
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
