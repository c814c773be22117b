#pragma once

#include <cstring>
#include <string>

#include "os/module.h"

namespace vellumix {

// The table of the module `file_name` (see entries.h): loads the
// module, calls its `entry` and checks what it gives, a table for this
// release with every function there. Throws ModuleFailure (os/module.h)
// saying what is wrong. The module stays loaded, so the table lives on.
template <class Table>
const Table& load_module_table(const std::string& file_name, const char* entry) {
  using Entry = const Table* (*)();
  void* address = load_module_entry(file_name, entry);
  Entry function;
  static_assert(sizeof function == sizeof address, "a function pointer as dlsym gives it");
  std::memcpy(&function, &address, sizeof function);
  const Table* table = function();
  if (table == nullptr || table->program_version == nullptr) {
    throw ModuleFailure{"it gives no table of entries"};
  }
  if (std::strcmp(table->program_version, VELLUMIX_VERSION) != 0) {
    throw ModuleFailure{std::string("it is from vellumix ") + table->program_version +
                        ", this program is " VELLUMIX_VERSION};
  }
  return *table;
}

}  // namespace vellumix
