#include "os/arguments.h"

#include "os/directory.h"

namespace vellumix {

ArgumentList program_arguments(int argc, char** argv) {
  SystemDirectorySearch search;
  return program_arguments(argc, argv, search);
}

}  // namespace vellumix
