#include "platform/arguments.h"

namespace vellumix {

ArgumentList program_arguments(int argc, char** argv) {
  ArgumentList args;
  for (int i = 0; i < argc; ++i) args.push_back(Argument{argv[i], false});
  return args;
}

}  // namespace vellumix
