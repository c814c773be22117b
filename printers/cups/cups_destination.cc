// Printers of the printing system through libcups: CUPS destinations
// ("printer:NAME", "printer:") and IPP printers by their address
// ("ipp://", "ipps://").

#include "printers/cups/cups_destination.h"

#include <algorithm>
#include <cstring>

#include "pages/paper.h"
#include "printers/cups/cups_job.h"
#include "printers/system_destinations.h"

namespace vellumix {

namespace {

ipp_attribute_t* document_formats(ipp_t* printer) {
  return ippFindAttribute(printer, "document-format-supported", IPP_TAG_MIMETYPE);
}

PrinterOffer offer_of(ipp_t* printer) {
  PrinterOffer offer;
  offer.document_formats = strings_of(document_formats(printer));
  offer.make_and_model = string_of(printer, "printer-make-and-model");
  offer.cups_queue = ippFindAttribute(printer, "printer-type", IPP_TAG_ENUM) != nullptr;
  return offer;
}

// IPP's name for one of our papers; "" for none.
std::string media_of_paper(const std::string& paper) {
  std::optional<Paper> known = paper_named(paper);
  return known ? std::string(known->ipp_media) : "";
}

// The resolutions across of a resolution attribute, in dots per inch.
std::vector<int> dpi_of(ipp_attribute_t* attribute) {
  std::vector<int> listed;
  for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
    int down = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int across = ippGetResolution(attribute, i, &down, &units);
    listed.push_back(units == IPP_RES_PER_CM ? int(across * 2.54 + 0.5) : across);
  }
  return listed;
}

RasterOffer raster_offer_of(ipp_t* printer) {
  RasterOffer offer;
  offer.pwg_resolutions = dpi_of(
      ippFindAttribute(printer, "pwg-raster-document-resolution-supported", IPP_TAG_RESOLUTION));
  offer.pwg_types =
      strings_of(ippFindAttribute(printer, "pwg-raster-document-type-supported", IPP_TAG_KEYWORD));
  offer.pwg_sheet_back = string_of(printer, "pwg-raster-document-sheet-back");
  offer.urf = strings_of(ippFindAttribute(printer, "urf-supported", IPP_TAG_KEYWORD));
  offer.resolutions =
      dpi_of(ippFindAttribute(printer, "printer-resolution-supported", IPP_TAG_RESOLUTION));
  return offer;
}

bool given(const std::vector<std::pair<std::string, std::string>>& options, const char* name) {
  return std::any_of(options.begin(), options.end(),
                     [name](const auto& option) { return option.first == name; });
}

}  // namespace

CupsDestination::CupsDestination(std::string name, std::shared_ptr<Link> link, Ipp printer,
                                 Ipp device)
    : name_(std::move(name)),
      link_(std::move(link)),
      printer_(std::move(printer)),
      device_(std::move(device)),
      choice_(device_ ? choose_formats_through_raw_queue(offer_of(device_.get()))
                      : choose_formats(offer_of(printer_.get()))) {
  const std::string device_uri = string_of(printer_.get(), "device-uri");
  path_.raw_queue_to_ipp = choice_.raw_queue && is_printer_address(device_uri);
  if (!is_printer_address(name_)) {
    path_.queue = link_->dest()->name;
    if (is_printer_address(device_uri)) path_.device_uri = device_uri;
  }
}

// The printer whose pages are drawn: the device of a raw queue where it
// answered, else the printer itself.
ipp_t* CupsDestination::drawing_printer() const {
  return device_ ? device_.get() : printer_.get();
}

bool CupsDestination::cups_queue() const { return offer_of(printer_.get()).cups_queue; }
std::string CupsDestination::device_uri() const { return string_of(printer_.get(), "device-uri"); }

std::string CupsDestination::listed_formats() const {
  return attribute_text(document_formats(printer_.get()));
}

// Its media-default, else the first of its media-ready that is ours.
std::string CupsDestination::default_paper() const {
  std::optional<Paper> paper = paper_of_ipp_media(string_of(drawing_printer(), "media-default"));
  for (const std::string& ready :
       strings_of(ippFindAttribute(drawing_printer(), "media-ready", IPP_TAG_ZERO))) {
    if (paper) break;
    paper = paper_of_ipp_media(ready);
  }
  return paper ? std::string(paper->name) : "";
}

// Its least margins, where it lists them (the device's, for a raw queue
// whose device is an IPP printer).
std::string CupsDestination::margin_note(double drawn_mm) {
  ipp_t* printer = drawing_printer();
  auto listed = [printer](const char* name) {
    std::vector<int> values;
    ipp_attribute_t* attribute = ippFindAttribute(printer, name, IPP_TAG_INTEGER);
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
      values.push_back(ippGetInteger(attribute, i));
    }
    return values;
  };
  const PrinterMargins margins{
      listed("media-top-margin-supported"), listed("media-bottom-margin-supported"),
      listed("media-left-margin-supported"), listed("media-right-margin-supported")};
  return vellumix::margin_note(name_, margins, drawn_mm);
}

RasterSettings CupsDestination::raster_settings(
    Format format, bool colour, const std::vector<std::pair<std::string, std::string>>& options) {
  std::string sides;
  for (const auto& [name, value] : options) {
    if (name == "sides") sides = value;
  }
  const char* saved = cupsGetOption("sides", link_->dest()->num_options, link_->dest()->options);
  if (sides.empty() && saved != nullptr) sides = saved;
  return choose_raster(format, raster_offer_of(drawing_printer()), colour, sides);
}

// An enum option (print-quality, orientation-requested, ...) is given by
// its keyword, as the printer's answer shows it, or by its number; libcups
// takes the number.
std::string CupsDestination::option_value(const std::string& name, const std::string& value) {
  ipp_attribute_t* supported =
      cupsFindDestSupported(link_->http(), link_->dest(), link_->info(), name.c_str());
  if (supported && ippGetValueTag(supported) == IPP_TAG_ENUM && !value.empty() &&
      (value[0] < '0' || value[0] > '9')) {
    const int number = ippEnumValue(name.c_str(), value.c_str());
    if (number > 0) return std::to_string(number);
  }
  return value;
}

std::string CupsDestination::check_option(const std::string& name, const std::string& value) {
  ipp_attribute_t* supported =
      cupsFindDestSupported(link_->http(), link_->dest(), link_->info(), name.c_str());
  if (cupsCheckDestSupported(link_->http(), link_->dest(), link_->info(), name.c_str(),
                             option_value(name, value).c_str())) {
    return "";
  }
  if (!supported) return "does not support the option \"" + name + "\"";
  return "does not support " + name + "=" + value + " (supported: " + attribute_text(supported) +
         ")";
}

// The paper drawn goes out as the job's media; a raw queue passes the
// document on as it is, so its device decides.
std::string CupsDestination::check_paper(const std::string& paper) {
  std::string media = media_of_paper(paper);
  if (choice_.raw_queue || media.empty()) return "";
  return check_option("media", media);
}

std::unique_ptr<Printer> CupsDestination::start_job(const JobRequest& request) {
  Options options = request.options;
  if (request.format != Format::raw && !choice_.raw_queue) add_page_options(request.paper, options);
  add_saved_options(options);
  for (auto& [name, value] : options) value = option_value(name, value);
  // Raster pages are large and compress well, on their way to a printer
  // by its address; a CUPS queue would need a filter of its own to take
  // them apart again, and a raw queue passes the bytes on as they are.
  const bool raster = (request.format == Format::pwg || request.format == Format::urf) &&
                      !cups_queue();
  const std::vector<std::string> compressions =
      strings_of(ippFindAttribute(printer_.get(), "compression-supported", IPP_TAG_KEYWORD));
  const bool gzip = raster && !choice_.raw_queue &&
                    std::find(compressions.begin(), compressions.end(), "gzip") != compressions.end();
  return start_cups_job(name_, link_, choice_.mime(request.format), std::move(options), request,
                        path_, gzip ? "gzip" : "");
}

// The paper drawn, and no scaling where the printer can leave it out,
// so that the rulers keep their size on paper.
void CupsDestination::add_page_options(const std::string& paper, Options& options) {
  std::string media = media_of_paper(paper);
  if (!media.empty() && !given(options, "media")) options.emplace_back("media", media);
  if (!given(options, "print-scaling") &&
      cupsCheckDestSupported(link_->http(), link_->dest(), link_->info(), "print-scaling",
                             "none")) {
    options.emplace_back("print-scaling", "none");
  }
}

// The options saved for the destination or its instance (lpoptions), as
// lp sends them: those that are job attributes of the printer, where the
// run does not set them itself.
void CupsDestination::add_saved_options(Options& options) {
  cups_dest_t* saved = link_->dest();
  for (int i = 0; i < saved->num_options; ++i) {
    const char* name = saved->options[i].name;
    if (given(options, name) || !cupsFindDestSupported(link_->http(), saved, link_->info(), name)) {
      continue;
    }
    options.emplace_back(name, saved->options[i].value);
  }
}

namespace {

PrinterError cannot_open(const std::string& name, const std::string& reason) {
  return PrinterError{"cannot open printer \"" + name + "\": " + reason};
}

// The record of the printer `name` stands for: an address as it is, else
// the queue and instance of "printer:QUEUE/INSTANCE" (the default one for
// "printer:"). Throws PrinterError when there is none, saying why.
Dest look_up(const std::string& name) {
  if (is_printer_address(name)) {
    Dest dest(cupsGetDestWithURI(nullptr, name.c_str()));
    if (!dest) throw cannot_open(name, "not a printer's address: " + last_error());
    return dest;
  }
  std::string queue = name.substr(std::strlen("printer:"));
  std::string instance;
  std::size_t slash = queue.find('/');
  if (slash != std::string::npos) {
    instance = queue.substr(slash + 1);
    queue.erase(slash);
  }
  Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(),
                             instance.empty() ? nullptr : instance.c_str()));
  if (dest) return dest;
  ipp_status_t status = cupsLastError();
  if (failed(status) && status != IPP_STATUS_ERROR_NOT_FOUND) throw cannot_open(name, last_error());
  // A server that does not answer looks the same as one without the queue.
  if (!connect_to_server()) {
    std::string where = cupsServer();
    if (where.empty() || where[0] != '/') where += ":" + std::to_string(ippPort());
    throw cannot_open(name, "the printing system at " + where + " does not answer");
  }
  throw cannot_open(name, queue.empty() ? "no default printer is set (lpstat -d)"
                                        : "no such printer (lpstat -e lists them)");
}

const std::vector<const char*> wanted_attributes = {
    "document-format-supported", "printer-make-and-model", "printer-state",
    "printer-state-message", "printer-state-reasons", "printer-is-accepting-jobs", "printer-type",
    "device-uri", "media-default", "media-ready", "pwg-raster-document-resolution-supported",
    "pwg-raster-document-type-supported", "pwg-raster-document-sheet-back", "urf-supported",
    "printer-resolution-supported", "compression-supported", "media-top-margin-supported",
    "media-bottom-margin-supported", "media-left-margin-supported",
    "media-right-margin-supported"};

// What the IPP printer a raw queue sends to says of itself; null when it
// cannot be asked.
Ipp ask_device(const std::string& uri) {
  Dest device(cupsGetDestWithURI(nullptr, uri.c_str()));
  if (!device) return nullptr;
  Connection connection = connect(device.get());
  if (!connection.reached) return nullptr;
  return ask(connection, device.get(), IPP_OP_GET_PRINTER_ATTRIBUTES, 0, wanted_attributes);
}

}  // namespace

std::unique_ptr<PrintDestination> find_destination(const std::string& name) {
  Dest dest = look_up(name);
  Connection connection = connect(dest.get());
  if (!connection.reached) throw cannot_open(name, last_error());
  Info info(cupsCopyDestInfo(connection.http(), dest.get()));
  if (!info) throw cannot_open(name, failure_of(connection));
  Ipp printer = ask(connection, dest.get(), IPP_OP_GET_PRINTER_ATTRIBUTES, 0, wanted_attributes);
  if (!printer) throw cannot_open(name, failure_of(connection));
  ipp_attribute_t* accepting =
      ippFindAttribute(printer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (accepting && !ippGetBoolean(accepting, 0)) {
    throw cannot_open(name, "it is not accepting jobs: " + state_line(printer.get()));
  }
  int state = ippGetInteger(ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM), 0);
  if (state == IPP_PSTATE_STOPPED) {
    throw cannot_open(name, "it is stopped: " + state_line(printer.get()));
  }
  auto link =
      std::make_shared<Link>(Link{std::move(dest), std::move(connection), std::move(info)});
  // A raw queue passes documents on to its device as they are: one that is
  // an IPP printer says itself what it takes.
  Ipp device;
  const std::string device_uri = string_of(printer.get(), "device-uri");
  if (offer_of(printer.get()).make_and_model == raw_queue_model &&
      is_printer_address(device_uri)) {
    device = ask_device(device_uri);
  }
  auto destination = std::make_unique<CupsDestination>(name, std::move(link), std::move(printer),
                                                       std::move(device));
  if (destination->formats().empty()) {
    throw takes_no_format(name, destination->listed_formats(), destination->cups_queue(),
                          destination->device_uri());
  }
  return destination;
}

}  // namespace vellumix
