#pragma once

// Which of the run's formats a CUPS printer takes, and as what document
// type, from what the printer says of itself. Pure: plain text in, the
// choice out.

#include <string>
#include <vector>

#include "ports/format.h"
#include "ports/errors.h"

namespace vellumix {

// What a printer says of the documents it takes.
struct PrinterOffer {
  std::vector<std::string> document_formats;  // its document-format-supported values
  std::string make_and_model;                 // its printer-make-and-model
  bool cups_queue = false;                    // it has a printer-type: a CUPS queue
};

// The formats a printer takes and the document type each goes as.
struct FormatChoice {
  // In the order a run takes them when it asks for none; empty when the
  // printer takes none of them.
  std::vector<Format> formats;
  // A raw queue ("Local Raw Printer") passes every document on to its
  // device unchanged: its jobs get no page options.
  bool raw_queue = false;
  // The MIME type of each format; "" for one the printer does not take.
  std::string pdf_mime, ps_mime, pwg_mime, urf_mime, raw_mime;

  const std::string& mime(Format format) const;
};

// PDF as application/pdf, else application/vnd.cups-pdf; PostScript as
// application/postscript, else application/vnd.cups-postscript; PWG Raster
// as image/pwg-raster; Apple raster as image/urf; the raw listing as
// text/plain, but only to a printer that is not a CUPS queue (plain text
// reaches a printer's own text mode as it is, where a queue would lay it
// out again with its own filter); in that order. A raw queue lists formats
// that say nothing of its device: it takes every one, the raw listing
// first, each as application/vnd.cups-raw.
FormatChoice choose_formats(const PrinterOffer& offer);

// The model a CUPS raw queue gives itself.
inline constexpr const char* raw_queue_model = "Local Raw Printer";

// The formats a raw queue takes for its device, an IPP printer whose own
// answer is `device`: those the printer takes, in the order above (plain
// text too: it reaches the printer as it is), each as
// application/vnd.cups-raw, and no page options.
FormatChoice choose_formats_through_raw_queue(const PrinterOffer& device);

// The refusal of a printer that takes none of the formats. `name` is the
// printer as the user gave it; `listed` its document formats as they are
// shown ("image/jpeg, application/vnd.hp-pcl"). A printer by its address
// is pointed at a queue of its own, whose filters may make what it takes;
// a CUPS queue (one that lists none of ours has no filters for them:
// cups-filters is missing) at the printer's own address, its device_uri
// where that is one, where PWG or Apple raster reaches a driverless
// printer.
RunRefusal takes_no_format(const std::string& name, const std::string& listed, bool cups_queue,
                           const std::string& device_uri);

}  // namespace vellumix
