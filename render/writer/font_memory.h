#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "render/document_writer.h"

namespace vellumix {

// Fontconfig's answers for the families a user draws in (the faces
// find_monospaced_font gives), kept in a file of the user's cache,
// $XDG_CACHE_HOME/vellumix/fonts (else ~/.cache/vellumix/fonts), so that a
// run whose fonts and fontconfig configuration have not changed starts
// without fontconfig reading its whole configuration, most of what a short
// drawn run costs. The answers are those of fontconfig's default
// configuration, the one this program uses.
//
// The file records what the answers rest on: the environment variables
// fontconfig reads, its version and this program's, and the status (device,
// inode, size, modification and change times) of every configuration file
// and directory fontconfig read (a directory's times change with the files
// in it), of every place a configuration includes or names as a font
// directory that was missing (a user's own fonts.conf, ~/.fonts: it must
// still be), of every font directory and the cache file fontconfig reads
// of it (a cache file written anew holds while its bytes are the same),
// and of the chosen font files. An answer is used only while every
// one of those is as recorded; otherwise fontconfig is asked and its answer
// kept in place of the old. A configuration with something this cannot
// follow (entities in an include, a sysroot) is never remembered.
//
// Nothing here fails a run: a memory that cannot be read, trusted (another
// user's), parsed or written (no home, a cache directory that is missing and
// cannot be made, or not writable) is as no memory. Two runs at once each
// write a file of their own and rename it into place, so a reader sees one
// whole memory or the other.

// The answer kept for `family` as it was asked for, when it still holds.
std::optional<FontChoice> remembered_font(std::string_view family);

// Keeps fontconfig's answer `found` for `family`, asked at `asked`
// (CLOCK_REALTIME, taken before the question). It is not kept when
// anything it rests on changed at or after that time, as fontconfig may
// have read it either way, nor when fontconfig's configuration is no
// longer up to date.
void remember_font(std::string_view family, const FontChoice& found, const timespec& asked);

}  // namespace vellumix
