#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumix {

// A sheet of paper by name, standing upright: width <= height, in points
// (1 in = 72 pt), with the names the printing systems give it.
struct Paper {
  std::string_view name;  // lower case, as paper_named knows it
  double width;
  double height;
  std::string_view ipp_media;  // IPP's media name: "iso_a4_210x297mm"
  int windows_code;            // Windows's DMPAPER_* number; 0 where it has none
};

// The paper a name stands for, ignoring case: a3, a4, a5, b5 (ISO), letter,
// legal, tabloid, executive, ledger; nullopt for any other name.
std::optional<Paper> paper_named(std::string_view name);

// The known names for a message, in the order above: "a3, a4, ...".
std::string paper_names();

// The paper IPP calls `media` (exactly, as a printer gives it); nullopt
// for a medium that is none of ours.
std::optional<Paper> paper_of_ipp_media(std::string_view media);

// The first paper of the list above whose size, standing or lying, is
// width x height points (within a point); nullopt for any other size.
std::optional<Paper> paper_of_size(double width, double height);

// The paper Windows numbers `code` (a DMPAPER_* value); nullopt for 0 and
// for any number that is none of ours.
std::optional<Paper> paper_of_windows_code(int code);

}  // namespace vellumix
