#pragma once

#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "ports/printers.h"

namespace vellumix {

// The --help line on the printer forms this system offers.
std::string_view printer_help();

// Opens the printer for writing in binary; throws PrinterError, naming the
// printer as given and the system's reason, when it cannot be opened.
// Writes go straight to the device (the listing collects its own large
// blocks); a failed write or close throws PrinterError.
//
// A raw listing to a regular file empties it only when the first byte is
// written, so a run that prints nothing leaves an earlier listing as it
// was. It is written in place: its mode, owner and links stay.
//
// A PDF or PostScript document (`format`) to a regular file, or to a file
// not there yet, is written beside it and put in its place only once it is
// whole; an interrupted or failed run, or one that writes nothing, leaves
// the earlier file as it was and no new one (see posix/document_file.h).
// Devices, FIFOs, "-" and commands take a document as they take a listing.
// The Windows build makes no documents, so there `format` changes nothing.
//
// On POSIX, a name that begins with "|" is a print queue: the rest is a command run
// by /bin/sh -c with the listing as its standard input, for example
// "|lp -d office -o raw". It starts with the first byte written (a run
// that prints nothing submits no job) and takes the whole run as one job.
// close() waits for it; a command that cannot start, stops reading or does
// not exit with status 0 makes the write or the close throw PrinterError.
std::unique_ptr<Printer> open_local_printer(const std::string& name, Format format);

// The regular files the printer writes (a document's temporary file and
// the earlier file it replaces), as identities that InputFiles can refuse
// to read: a listing of its own printer file would grow without end, and
// a document's earlier file is being replaced. None for devices, pipes
// and commands.
std::vector<std::string> file_identities_of(const Printer& printer);

}  // namespace vellumix
