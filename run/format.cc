#include "run/format.h"

namespace vellumix {

const char* format_name(Format format) {
  switch (format) {
    case Format::raw: return "raw";
    case Format::pdf: return "pdf";
    case Format::ps: return "ps";
  }
  return "";
}

}  // namespace vellumix
