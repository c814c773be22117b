#include "render/raster/raster_stream.h"

#include <cups/raster.h>

#include <cmath>
#include <string>

#include "ports/errors.h"

namespace vellumix {

namespace {

const char* type_keyword(PixelType pixels) {
  switch (pixels) {
    case PixelType::black1: return "black_1";
    case PixelType::srgb8: return "srgb_8";
    case PixelType::gray8: break;
  }
  return "sgray_8";
}

const char* sides_keyword(Sides sides) {
  switch (sides) {
    case Sides::two_sided_long_edge: return "two-sided-long-edge";
    case Sides::two_sided_short_edge: return "two-sided-short-edge";
    case Sides::one_sided: break;
  }
  return "one-sided";
}

const char* back_keyword(SheetBack back) {
  switch (back) {
    case SheetBack::flipped: return "flipped";
    case SheetBack::rotated: return "rotated";
    case SheetBack::manual_tumble: return "manual-tumble";
    case SheetBack::normal: break;
  }
  return "normal";
}

// Hundredths of a millimetre, as PWG gives a paper's size.
int hundredths_of_mm(double points) { return static_cast<int>(std::lround(points * 2540 / 72)); }

}  // namespace

RasterStream::RasterStream(Format format, const RasterSettings& settings, ByteSink& out)
    : format_(format), settings_(settings), out_(out) {}

RasterStream::~RasterStream() {
  if (raster_ != nullptr) cupsRasterClose(raster_);
}

// libcups's raster code is C: an exception must not pass through it, so it
// is kept and thrown again once libcups returns.
long RasterStream::write_callback(void* self, unsigned char* data, std::size_t size) {
  auto* stream = static_cast<RasterStream*>(self);
  if (stream->error_) return -1;
  try {
    stream->out_.write(reinterpret_cast<const char*>(data), size);
  } catch (...) {
    stream->error_ = std::current_exception();
    return -1;
  }
  return static_cast<long>(size);
}

void RasterStream::failed(const char* what) {
  if (error_) std::rethrow_exception(error_);
  const char* why = cupsRasterErrorString();
  throw PrinterError{std::string("cannot make the raster pages: ") + what +
                     (why != nullptr && *why != '\0' ? std::string(": ") + why : std::string())};
}

RasterStream::Page RasterStream::begin_page(double width, double height, bool back) {
  if (error_) std::rethrow_exception(error_);
  if (raster_ == nullptr) {
    raster_ = cupsRasterOpenIO(&RasterStream::write_callback, this,
                               format_ == Format::urf ? CUPS_RASTER_WRITE_APPLE
                                                      : CUPS_RASTER_WRITE_PWG);
    if (raster_ == nullptr) failed("the raster stream cannot be opened");
  }
  pwg_media_t* media = pwgMediaForSize(hundredths_of_mm(width), hundredths_of_mm(height));
  if (media == nullptr) failed("no PWG media of the sheet's size");
  cups_page_header2_t header;
  const int dpi = settings_.resolution;
  if (!cupsRasterInitPWGHeader(&header, media, type_keyword(settings_.pixels), dpi, dpi,
                               sides_keyword(settings_.sides),
                               back ? back_keyword(settings_.back) : nullptr)) {
    failed("the page header cannot be made");
  }
  if (!cupsRasterWriteHeader2(raster_, &header)) failed("the page header cannot be written");
  Page page;
  page.width = header.cupsWidth;
  page.height = header.cupsHeight;
  page.bytes_per_line = header.cupsBytesPerLine;
  page.mirror_across = static_cast<int>(header.cupsInteger[CUPS_RASTER_PWG_CrossFeedTransform]) < 0;
  page.mirror_down = static_cast<int>(header.cupsInteger[CUPS_RASTER_PWG_FeedTransform]) < 0;
  line_bytes_ = page.bytes_per_line;
  return page;
}

void RasterStream::write_lines(const std::uint8_t* pixels, std::size_t lines) {
  if (error_) std::rethrow_exception(error_);
  const std::size_t size = lines * line_bytes_;
  if (size == 0) return;
  // cupsRasterWritePixels takes an unsigned length; a band is far below it.
  if (cupsRasterWritePixels(raster_, const_cast<unsigned char*>(pixels),
                            static_cast<unsigned>(size)) < size) {
    failed("the page's lines cannot be written");
  }
}

void RasterStream::finish() {
  if (error_) std::rethrow_exception(error_);
  if (raster_ != nullptr) {
    cupsRasterClose(raster_);
    raster_ = nullptr;
    if (error_) std::rethrow_exception(error_);
  }
  out_.flush();
}

}  // namespace vellumix
