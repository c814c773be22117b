#include "printers/cups/format_choice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vellumix {
namespace {

constexpr const char* cups_raw = "application/vnd.cups-raw";

TEST(FormatChoice, ByWhatThePrinterLists) {
  struct Case {
    const char* what;
    PrinterOffer offer;
    std::vector<Format> formats;
    const char* pdf;
    const char* ps;
    const char* raw;
    bool raw_queue;
  } cases[] = {
      {"a driverless printer of PDF and Apple raster",
       {{"application/pdf", "image/urf"}, "Example Laser", false},
       {Format::pdf, Format::urf}, "application/pdf", "", "", false},
      {"a driverless printer of PostScript and PWG Raster",
       {{"application/postscript", "image/pwg-raster"}, "Example PS", false},
       {Format::ps, Format::pwg}, "", "application/postscript", "", false},
      {"plain text reaches a printer's own text mode; pdf, ps, raw whatever the listed order",
       {{"text/plain", "application/postscript", "application/pdf"}, "Example", false},
       {Format::pdf, Format::ps, Format::raw}, "application/pdf", "application/postscript",
       "text/plain", false},
      {"a CUPS queue would lay plain text out again",
       {{"text/plain", "application/postscript", "application/pdf"}, "Example", true},
       {Format::pdf, Format::ps}, "application/pdf", "application/postscript", "", false},
      {"CUPS's own types when the standard ones are missing",
       {{"application/vnd.cups-postscript", "application/vnd.cups-pdf"}, "Example", true},
       {Format::pdf, Format::ps}, "application/vnd.cups-pdf", "application/vnd.cups-postscript",
       "", false},
      {"the standard types before CUPS's own, whatever the listed order",
       {{"application/vnd.cups-pdf", "application/pdf", "application/vnd.cups-postscript",
         "application/postscript"},
        "Example", true},
       {Format::pdf, Format::ps}, "application/pdf", "application/postscript", "", false},
      {"a raw queue takes everything as it is, the raw listing first",
       {{"application/pdf", "text/plain"}, "Local Raw Printer", true},
       {Format::raw, Format::pdf, Format::ps, Format::pwg, Format::urf}, cups_raw, cups_raw,
       cups_raw, true},
      {"a raw queue that lists nothing",
       {{}, "Local Raw Printer", false},
       {Format::raw, Format::pdf, Format::ps, Format::pwg, Format::urf}, cups_raw, cups_raw,
       cups_raw, true},
      {"a raw queue only by its exact model",
       {{"image/jpeg"}, "local raw printer", true}, {}, "", "", "", false},
      {"raster only: PWG before Apple raster, whatever the listed order",
       {{"image/urf", "image/pwg-raster"}, "Example", false},
       {Format::pwg, Format::urf}, "", "", "", false},
      {"the documents before raster",
       {{"image/urf", "image/pwg-raster", "application/pdf"}, "Example", false},
       {Format::pdf, Format::pwg, Format::urf}, "application/pdf", "", "", false},
      {"Apple raster alone",
       {{"image/urf", "image/jpeg"}, "Example", true}, {Format::urf}, "", "", "", false},
      {"types match exactly",
       {{"Application/PDF", "application/pdf ", "application/postscript-x", "text/plain;x"},
        "Example", false},
       {}, "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormatChoice choice = choose_formats(c.offer);
    EXPECT_EQ(choice.formats, c.formats);
    EXPECT_EQ(choice.mime(Format::pdf), c.pdf);
    EXPECT_EQ(choice.mime(Format::ps), c.ps);
    EXPECT_EQ(choice.mime(Format::raw), c.raw);
    EXPECT_EQ(choice.raw_queue, c.raw_queue);
    const bool pwg = std::find(c.formats.begin(), c.formats.end(), Format::pwg) != c.formats.end();
    const bool urf = std::find(c.formats.begin(), c.formats.end(), Format::urf) != c.formats.end();
    EXPECT_EQ(choice.mime(Format::pwg), !pwg ? "" : c.raw_queue ? cups_raw : "image/pwg-raster");
    EXPECT_EQ(choice.mime(Format::urf), !urf ? "" : c.raw_queue ? cups_raw : "image/urf");
  }
}

// A raw queue whose device is an IPP printer takes what that printer takes,
// each passed on as it is.
TEST(FormatChoice, ThroughARawQueueWhatItsPrinterTakes) {
  struct Case {
    const char* what;
    PrinterOffer device;
    std::vector<Format> formats;
  } cases[] = {
      {"a PDF printer", {{"application/octet-stream", "application/pdf"}, "Example", false},
       {Format::pdf}},
      {"plain text reaches it as it is", {{"text/plain", "image/pwg-raster"}, "Example", false},
       {Format::pwg, Format::raw}},
      {"Apple raster only", {{"image/urf"}, "Example", false}, {Format::urf}},
      {"none of ours", {{"image/jpeg"}, "Example", false}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FormatChoice choice = choose_formats_through_raw_queue(c.device);
    EXPECT_EQ(choice.formats, c.formats);
    EXPECT_TRUE(choice.raw_queue);
    for (Format format : c.formats) EXPECT_EQ(choice.mime(format), cups_raw);
  }
}

// A printer by its address is pointed at a queue; a queue that takes none
// of ours has no filters (cups-filters is missing): it is pointed at its
// printer's address, where raster reaches a driverless printer.
TEST(FormatChoice, APrinterOfNoneIsRefusedWithAdviceThatFits) {
  struct Case {
    const char* name;
    const char* listed;
    bool cups_queue;
    const char* device;
    const char* line;
  } cases[] = {
      {"ipp://127.0.0.1:8631/ipp/print", "image/jpeg", false, "",
       "vellumix: printer \"ipp://127.0.0.1:8631/ipp/print\" takes none of pdf, ps, pwg, urf, "
       "raw (it takes image/jpeg): set up a CUPS queue for it (lpadmin -p QUEUE -E -v URI -m "
       "everywhere) and print to printer:QUEUE"},
      {"printer:ev", "application/vnd.cups-raster", true, "ipp://10.0.0.7/ipp/print",
       "vellumix: printer \"printer:ev\" takes none of pdf, ps, pwg, urf, raw (it takes "
       "application/vnd.cups-raster): the queue cannot convert what vellumix makes (cups-filters "
       "is not installed); a driverless printer takes --format=pwg or --format=urf at its own "
       "address (--printer=ipp://10.0.0.7/ipp/print)"},
      {"printer:", "application/vnd.hp-pcl", true, "usb://Example/Laser",
       "vellumix: printer \"printer:\" takes none of pdf, ps, pwg, urf, raw (it takes "
       "application/vnd.hp-pcl): the queue cannot convert what vellumix makes (cups-filters is "
       "not installed); a driverless printer takes --format=pwg or --format=urf at its own "
       "address"},
  };
  for (const Case& c : cases) {
    RunRefusal refusal = takes_no_format(c.name, c.listed, c.cups_queue, c.device);
    EXPECT_EQ(refusal.status(), status_printer_failed) << c.name;
    EXPECT_EQ(shown_line(refusal), c.line);
  }
}

}  // namespace
}  // namespace vellumix
