#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vellumix {

// The tab width an editor's modeline in a file sets, as vim and Emacs read
// them. head is the file's first bytes, tail its last bytes (empty when
// they cannot be read), which start inside a line whose start is not read
// unless tail_is_whole (the whole text, which head may also be); lines end
// in LF, CR LF or CR.
//
// A vim modeline stands in one of the first or last five lines: "vi:",
// "vim:" (also "Vim:", "vim700:", "vim>700:") or "ex:", at the line's start
// or after a blank, then options, either separated by blanks and colons
// ("vim: ts=8 sw=4", "vim:ts=8:") or after "set " or "se " up to a colon
// ("/* vi: set tabstop=8: */"); "ts" or "tabstop" sets the width. An Emacs
// one stands in the first line (the second after a "#!" line) between two
// "-*-": "-*- mode: c; tab-width: 8 -*-". Later settings win over earlier
// ones, the last lines over the first, and vim over Emacs. Only widths of
// 1..32 count; a line longer than modeline_line_limit bytes is not read.
//
//   head "#!/bin/sh\n# vim: set ts=8:\n"           -> 8
//   head "/* -*- mode: c; tab-width: 4 -*- */\n"   -> 4
//   tail "...\n/* vim:ts=2:sw=2 */\n"              -> 2
//   head "# see vim:ts=8 in ...", "novi:ts=8"      -> 8, nullopt
std::optional<int> modeline_tab_width(std::string_view head, std::string_view tail,
                                      bool tail_is_whole);

// How many of a file's last bytes are read for its modelines: five lines
// of a few hundred bytes each, with room to spare.
inline constexpr std::size_t modeline_tail_size = 4096;

// A modeline line longer than this is not one.
inline constexpr std::size_t modeline_line_limit = 1024;

// How many of the first and of the last lines vim reads for a modeline.
inline constexpr int modeline_lines = 5;

}  // namespace vellumix
