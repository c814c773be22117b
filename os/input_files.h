#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ports/io.h"

namespace vellumix {

// Opens files for reading in binary. A name that cannot be opened for
// reading, or that names a directory, gives no source and the system's
// reason. FIFOs and character devices are read like files.
//
// A file whose identity was refused (the printer's own file, see
// file_identities_of) cannot be opened either; its reason is refused_reason.
inline constexpr const char* refused_reason = "it is the printer's own file";

class InputFiles : public FileOpener {
 public:
  OpenedFile open(const std::string& path) override;
  // Adds a file that cannot be opened ("" adds none).
  void refuse(std::string identity) {
    if (!identity.empty()) refused_.push_back(std::move(identity));
  }

 private:
  bool is_refused(const std::string& identity) const {
    return std::find(refused_.begin(), refused_.end(), identity) != refused_.end();
  }

  std::vector<std::string> refused_;
};

// The program's standard input, read in binary; nullptr when there is none.
std::unique_ptr<ByteSource> standard_input_source();

}  // namespace vellumix
