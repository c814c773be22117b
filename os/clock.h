#pragma once

#include <string>

#include "ports/host.h"

namespace vellumix {

// The local date and time now.
LocalTime read_local_time();

// Whether the file named as given is a plain file, and when it was last
// changed; nothing for a name that cannot be looked at.
FileFacts read_file_facts(const std::string& path);

}  // namespace vellumix
