#pragma once

#include "ports/host.h"

namespace vellumix {

// The paper the user's system is set up for, by name ("a4", "letter", ...),
// and where that came from, for messages. On POSIX: $PAPERSIZE, then the
// first name in /etc/papersize, then the locale's LC_PAPER size, then a4.
// On Windows: the user's locale's paper size, else a4.
DefaultPaper default_paper();

}  // namespace vellumix
