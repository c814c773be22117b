#include "printers/cups/format_choice.h"

#include <algorithm>
#include <initializer_list>

namespace vellumix {

namespace {

// The first of `mimes` that the printer lists; "" when it lists none.
std::string first_listed(const PrinterOffer& offer, std::initializer_list<const char*> mimes) {
  for (const char* mime : mimes) {
    const auto& listed = offer.document_formats;
    if (std::find(listed.begin(), listed.end(), mime) != listed.end()) return mime;
  }
  return "";
}

}  // namespace

const std::string& FormatChoice::mime(Format format) const {
  switch (format) {
    case Format::pdf: return pdf_mime;
    case Format::ps: return ps_mime;
    case Format::pwg: return pwg_mime;
    case Format::urf: return urf_mime;
    case Format::raw: break;
  }
  return raw_mime;
}

FormatChoice choose_formats(const PrinterOffer& offer) {
  FormatChoice choice;
  if (offer.make_and_model == raw_queue_model) {
    const std::string raw = "application/vnd.cups-raw";
    choice.raw_queue = true;
    choice.pdf_mime = choice.ps_mime = choice.pwg_mime = choice.urf_mime = choice.raw_mime = raw;
    choice.formats = {Format::raw, Format::pdf, Format::ps, Format::pwg, Format::urf};
    return choice;
  }
  choice.pdf_mime = first_listed(offer, {"application/pdf", "application/vnd.cups-pdf"});
  choice.ps_mime =
      first_listed(offer, {"application/postscript", "application/vnd.cups-postscript"});
  choice.pwg_mime = first_listed(offer, {"image/pwg-raster"});
  choice.urf_mime = first_listed(offer, {"image/urf"});
  if (!offer.cups_queue) choice.raw_mime = first_listed(offer, {"text/plain"});
  if (!choice.pdf_mime.empty()) choice.formats.push_back(Format::pdf);
  if (!choice.ps_mime.empty()) choice.formats.push_back(Format::ps);
  if (!choice.pwg_mime.empty()) choice.formats.push_back(Format::pwg);
  if (!choice.urf_mime.empty()) choice.formats.push_back(Format::urf);
  if (!choice.raw_mime.empty()) choice.formats.push_back(Format::raw);
  return choice;
}

FormatChoice choose_formats_through_raw_queue(const PrinterOffer& device) {
  PrinterOffer offer = device;
  offer.cups_queue = false;
  FormatChoice choice = choose_formats(offer);
  choice.raw_queue = true;
  for (std::string* mime : {&choice.pdf_mime, &choice.ps_mime, &choice.pwg_mime, &choice.urf_mime,
                            &choice.raw_mime}) {
    if (!mime->empty()) *mime = "application/vnd.cups-raw";
  }
  return choice;
}

RunRefusal takes_no_format(const std::string& name, const std::string& listed, bool cups_queue,
                           const std::string& device_uri) {
  const std::string taken =
      "printer \"" + name + "\" takes none of pdf, ps, pwg, urf, raw (it takes " + listed + ")";
  if (!cups_queue) {
    return RunRefusal{status_printer_failed,
                      taken + ": set up a CUPS queue for it (lpadmin -p QUEUE -E -v URI -m "
                              "everywhere) and print to printer:QUEUE"};
  }
  const std::string address =
      device_uri.compare(0, 6, "ipp://") == 0 || device_uri.compare(0, 7, "ipps://") == 0
          ? " (--printer=" + device_uri + ")"
          : "";
  return RunRefusal{status_printer_failed,
                    taken + ": the queue cannot convert what vellumix makes (cups-filters is "
                            "not installed); a driverless printer takes --format=pwg or "
                            "--format=urf at its own address" + address};
}

}  // namespace vellumix
