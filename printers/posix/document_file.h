#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ports/printers.h"

namespace vellumix {

// A PDF or PostScript document bound for a regular file, or for a file yet
// to be made, never goes into the file itself. It is written to a new
// temporary file beside it (see temporary_name.h), made exclusively, so
// that no file or link left at that name is ever followed or overwritten;
// close() flushes it to the disk (fsync) and renames it over the file. So
// the file is always either the earlier one, byte for byte, or the whole
// new document:
//
// - A failed write, close or rename, or a printer dropped without close()
//   (an error, memory run out), removes the temporary file.
// - A signal that ends the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, ...: see
//   interrupt_guard.h) removes it, says so on standard error, and the
//   program ends by the signal.
// - A document of no bytes (a run that drew no sheet) makes no file.
//
// A replaced file keeps its mode, and its owner and group where the system
// lets the program give them; a new one gets the mode the umask leaves of
// 0666. Other names of the earlier file (hard links) keep the earlier one.
// A name that is a symbolic link has the file it leads to replaced; one
// that leads nowhere has the file made where it leads.
//
// An earlier file this user may write but not replace (another user's, in
// a directory where only owners may unlink, as /tmp; or in a directory it
// may not write) is written into at the end instead: truncated and filled
// from the temporary file (made beside it, or in TMPDIR when its directory
// cannot take it). A failure while drawing still leaves it whole; only a
// failure of that last copy can leave it cut.
//
// Returns nullptr when `name` is not for such a file: a device, a FIFO, a
// directory, a link that cannot be followed, an existing file this program
// may not write, or a name that cannot be looked up; those are opened as a
// raw listing's printer is, which reports their errors. Throws
// PrinterError ("cannot open printer "NAME": reason") when the temporary
// file cannot be made: a directory that cannot be written or is not there.
std::unique_ptr<Printer> open_document_file(const std::string& name);

// The identities (see file_identities_of) of the temporary file a printer
// of open_document_file writes and of the earlier file it replaces; none
// for any other printer.
std::vector<std::string> document_file_identities(const Printer& printer);

}  // namespace vellumix
