#pragma once

#include <array>
#include <optional>
#include <string>

namespace vellumix {

// A face within a font file.
struct FaceFile {
  std::string file;
  int index = 0;
};

// An installed monospaced font, as fontconfig found it (see
// find_monospaced_font, render/document_writer.h).
struct FontChoice {
  std::string family;  // the family as fontconfig names it
  std::string file;    // the font file
  int index = 0;       // the face within the file
  // The family's own bold, oblique and bold oblique faces (in the order of
  // Face, ports/surface.h, from Face::bold), where fontconfig's best match for each is the family's,
  // monospaced, and has the weight and slant asked for; none where the
  // family lacks it. FontSet takes one only if it keeps the regular
  // face's cell.
  std::array<std::optional<FaceFile>, 3> faces{};
};

}  // namespace vellumix
