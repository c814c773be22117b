#include "listing/title.h"

#include "text/ascii_case.h"
namespace vellumix {

namespace {

int tab_width_for(std::string_view extension) {
  struct Rule {
    const char* extension;
    int tab_width;
  };
  static const Rule rules[] = {{"c", 4}, {"pas", 4}, {"h", 4}, {"prg", 4}, {"asm", 6}};
  for (const Rule& rule : rules) {
    if (same_ignoring_case(extension, rule.extension)) return rule.tab_width;
  }
  return 8;
}

}  // namespace

TitleInfo title_of(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  std::size_t separator = name.find_last_of("\\/");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);

  std::size_t dot = name.rfind('.');
  std::string_view base = name.substr(0, dot).substr(0, 8);
  std::string_view extension;
  if (dot != std::string_view::npos) extension = name.substr(dot).substr(0, 4);

  TitleInfo info;
  info.title.assign(base);
  info.title.append(extension);
  info.tab_width = tab_width_for(extension.empty() ? extension : extension.substr(1));
  return info;
}

}  // namespace vellumix
