#pragma once

#include <string>
#include <utility>

#include "listing/io.h"

namespace vellumix {

// Opens files for reading in binary. A name that cannot be opened for
// reading, or that names a directory, gives no source and the system's
// reason. FIFOs and character devices are read like files.
//
// A file whose identity was refused (the printer's own file, see
// file_identity_of) cannot be opened either; its reason is refused_reason.
inline constexpr const char* refused_reason = "it is the printer's own file";

class InputFiles : public FileOpener {
 public:
  OpenedFile open(const std::string& path) override;
  void refuse(std::string identity) { refused_ = std::move(identity); }

 private:
  std::string refused_;
};

// The program's standard input, read in binary; nullptr when there is none.
std::unique_ptr<ByteSource> standard_input_source();

}  // namespace vellumix
